// Autostart on any system: the value's name, turning it on and off, and
// the command it holds.
#include "helpers/autostart.h"

#include <gtest/gtest.h>

#include <array>

#include "helpers/system_commands.h"
#include "platform/platform.h"
#include "platform/test_env.h"

namespace {

struct ToolWithBackground {
  static constexpr std::string_view class_name = "ToolWithBackground";
};

// A class name no other run has used, so a real registry stays clean.
std::string unique_class() {
  std::array<unsigned char, 6> bytes;
  platform::random_bytes(bytes);
  std::string name = "QvTestTool";
  for (unsigned char b : bytes) name += std::to_string(b % 10);
  return name;
}

class AutostartTest : public ::testing::Test {
 protected:
  // The XDG autostart folder of a scratch user (Windows ignores it).
  qv_test::TempDir dir_;
  qv_test::ScopedEnv config_{"XDG_CONFIG_HOME", qv_test::utf8(dir_.path())};
};

TEST_F(AutostartTest, NamesAndTheCommand) {
  EXPECT_STREQ(helpers::RUN_KEY,
               "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_EQ(helpers::autostart_name("StickyNotes"), "Velmora StickyNotes");
  EXPECT_EQ(helpers::autostart_name<ToolWithBackground>(),
            "Velmora ToolWithBackground");
  EXPECT_EQ(helpers::background_command("StickyNotes"),
            helpers::app_command() + " --background StickyNotes");
  EXPECT_EQ(std::string(helpers::AUTOSTART_TEXT).substr(0, 4), "  ش");
}

TEST_F(AutostartTest, OnAndOffAgain) {
  const std::string tool = unique_class();
  EXPECT_FALSE(helpers::is_autostart(tool));
  helpers::set_autostart(tool, true);
  EXPECT_TRUE(helpers::is_autostart(tool));
  // Writing it again replaces it.
  helpers::set_autostart(tool, true);
  EXPECT_TRUE(helpers::is_autostart(tool));
  helpers::set_autostart(tool, false);
  EXPECT_FALSE(helpers::is_autostart(tool));
  // Nothing to delete: still no failure.
  EXPECT_NO_THROW(helpers::set_autostart(tool, false));
  EXPECT_FALSE(helpers::is_autostart(tool));
}

TEST_F(AutostartTest, OneValuePerToolClass) {
  const std::string a = unique_class();
  const std::string b = unique_class();
  helpers::set_autostart(a, true);
  EXPECT_TRUE(helpers::is_autostart(a));
  EXPECT_FALSE(helpers::is_autostart(b));
  helpers::set_autostart(a, false);
}

}  // namespace
