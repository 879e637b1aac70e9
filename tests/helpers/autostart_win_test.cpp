// Autostart on Windows: the value under the per-user Run key, read back
// with the system's own reg tool.
#include <gtest/gtest.h>

#include "helpers/system/autostart.h"
#include "helpers/system/system_commands.h"
#include "platform/platform.h"
#include "support/unique_name.h"

namespace {

// `reg` needs the hive in front of the path, which `RUN_KEY` leaves out.
const std::string kKey = std::string("HKCU\\") + helpers::RUN_KEY;

TEST(AutostartWin, TheValueIsAStringHoldingTheBackgroundCommand) {
  // The test writes to the user's real Run key, so a unique name keeps it off existing values.
  const std::string tool = qvtest::unique_name("QvWinTool");
  helpers::set_autostart(tool, true);
  std::string out = helpers::run_out(
      {"reg", "query", kKey, "/v", helpers::autostart_name(tool)});
  EXPECT_NE(out.find("REG_SZ"), std::string::npos) << out;
  // Searched for as a part of the output, since `reg` prints the name and type on the same line.
  EXPECT_NE(out.find(helpers::app_command() + " --background " + tool),
            std::string::npos)
      << out;
  helpers::set_autostart(tool, false);
  EXPECT_FALSE(helpers::is_autostart(tool));
}

TEST(AutostartWin, AValueOfAnyTypeAndContentCountsAsOn) {
  const std::string tool = qvtest::unique_name("QvWinTool");
  // A number instead of a command; `/f` keeps `reg` from asking before it overwrites.
  helpers::run_out({"reg", "add", kKey, "/v", helpers::autostart_name(tool),
                    "/t", "REG_DWORD", "/d", "5", "/f"});
  EXPECT_TRUE(helpers::is_autostart(tool));
  // Turning it off must also delete a value that `set_autostart` did not write.
  helpers::set_autostart(tool, false);
  EXPECT_FALSE(helpers::is_autostart(tool));
}

}  // namespace
