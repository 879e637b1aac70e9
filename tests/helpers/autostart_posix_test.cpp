// Autostart on POSIX: a desktop entry in the XDG autostart folder whose
// Exec key runs this program with "--background <class>", quoted as the
// desktop-entry rules ask.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "helpers/system/autostart.h"
#include "helpers/system/system_commands.h"
#include "platform/platform.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVar = "QV_AUTOSTART_CHILD";

// A copy of this program started by the test below turns autostart on for
// "Tool" and ends before any test runs.
[[maybe_unused]] const bool kIsChild = [] {
  if (!platform::env(kChildVar)) return false;
  helpers::set_autostart("Tool", true);
  std::exit(0);
}();

class AutostartPosixTest : public ::testing::Test {
 protected:
  qvtest::TempDir dir_;
  qvtest::ScopedEnv config_{"XDG_CONFIG_HOME",
                             qvtest::utf8(dir_.path() / "config")};
  fs::path entry(const std::string& tool) const {
    return dir_.path() / "config" / "autostart" /
           ("Velmora " + tool + ".desktop");
  }
};

TEST_F(AutostartPosixTest, TheEntryRunsThisProgramInTheBackground) {
  helpers::set_autostart("StickyNotes", true);
  std::optional<std::string> text = qvtest::read_file(entry("StickyNotes"));
  ASSERT_TRUE(text);
  const std::string exe = qvtest::utf8(platform::executable_path());
  EXPECT_NE(text->find("[Desktop Entry]\n"), std::string::npos) << *text;
  EXPECT_NE(text->find("\nType=Application\n"), std::string::npos) << *text;
  EXPECT_NE(text->find("\nExec=\"" + exe + "\" --background StickyNotes\n"),
            std::string::npos)
      << *text;
  // Nothing else was left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(entry("x").parent_path()),
                          fs::directory_iterator()),
            1);
  helpers::set_autostart("StickyNotes", false);
  EXPECT_FALSE(fs::exists(entry("StickyNotes")));
}

TEST_F(AutostartPosixTest, AnyFileOfThatNameCountsAsOn) {
  fs::create_directories(entry("Tool").parent_path());
  qvtest::write_file(entry("Tool"), "not an entry at all");
  EXPECT_TRUE(helpers::is_autostart("Tool"));
  fs::remove(entry("Tool"));
  fs::create_directory(entry("Tool"));
  EXPECT_TRUE(helpers::is_autostart("Tool"));
}

TEST_F(AutostartPosixTest, WithoutXdgConfigHomeTheHomeConfigFolder) {
  for (const std::optional<std::string>& config :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("relative/config")}) {
    qvtest::ScopedEnv home("HOME", qvtest::utf8(dir_.path() / "home"));
    qvtest::ScopedEnv unset("XDG_CONFIG_HOME", config);
    helpers::set_autostart("Tool", true);
    EXPECT_TRUE(fs::exists(dir_.path() / "home" / ".config" / "autostart" /
                           "Velmora Tool.desktop"));
    EXPECT_TRUE(helpers::is_autostart("Tool"));
    helpers::set_autostart("Tool", false);
    EXPECT_FALSE(helpers::is_autostart("Tool"));
  }
}

TEST_F(AutostartPosixTest, APathWithReservedCharactersIsQuoted) {
  // A copy of this program in a folder whose name needs every kind of
  // escape: quoting, field codes and the string's own backslashes.
  const fs::path folder = dir_.path() / "a b \"q\" $x `y` \\z 100%";
  fs::create_directories(folder);
  const fs::path copy = folder / "prog";
  fs::copy_file(platform::executable_path(), copy);
  {
    qvtest::ScopedEnv child(kChildVar, "1");
    helpers::run_out({qvtest::utf8(copy)}, 60);
  }
  std::optional<std::string> text = qvtest::read_file(entry("Tool"));
  ASSERT_TRUE(text);
  const std::string base = qvtest::utf8(dir_.path());
  EXPECT_NE(text->find("\nExec=\"" + base +
                       "/a b \\\\\"q\\\\\" \\\\$x \\\\`y\\\\` \\\\\\\\z "
                       "100%%/prog\" --background Tool\n"),
            std::string::npos)
      << *text;
}

}  // namespace
