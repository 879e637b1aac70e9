// Autostart on any system: the value's name, turning it on and off, and
// the command it holds.
#include "helpers/system/autostart.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/test_env.h"
#include "support/unique_name.h"

namespace {

struct ToolWithBackground {
  static constexpr std::string_view class_name = "ToolWithBackground";
};

class AutostartTest : public ::testing::Test {
 protected:
  // The XDG autostart folder of a scratch user (Windows ignores it).
  qvtest::TempDir dir_;
  qvtest::ScopedEnv config_{"XDG_CONFIG_HOME", qvtest::utf8(dir_.path())};
};

TEST_F(AutostartTest, NamesAndTheCommand) {
  EXPECT_STREQ(helpers::RUN_KEY,
               "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_EQ(helpers::autostart_name("StickyNotes"), "Velmora StickyNotes");
  EXPECT_EQ(helpers::autostart_name<ToolWithBackground>(),
            "Velmora ToolWithBackground");
  // The quoted path of the running program, a blank, "--background", a
  // blank and the class name.
  EXPECT_EQ(helpers::background_command("StickyNotes"),
            "\"" + qvtest::utf8(platform::executable_path()) +
                "\" --background StickyNotes");
  EXPECT_STREQ(helpers::AUTOSTART_TEXT,
               "  شغّلها في الخلفية مع فتح الويندوز (حتى لو البرنامج مقفول)");
}

TEST_F(AutostartTest, OnAndOffAgain) {
  const std::string tool = qvtest::unique_name("QvTestTool");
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
  const std::string a = qvtest::unique_name("QvTestTool");
  const std::string b = qvtest::unique_name("QvTestTool");
  helpers::set_autostart(a, true);
  EXPECT_TRUE(helpers::is_autostart(a));
  EXPECT_FALSE(helpers::is_autostart(b));
  helpers::set_autostart(a, false);
}

}  // namespace
