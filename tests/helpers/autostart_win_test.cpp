// Autostart on Windows: the value under the per-user Run key, read back
// with the system's own reg tool.
#include <gtest/gtest.h>

#include <array>

#include "helpers/autostart.h"
#include "helpers/system_commands.h"
#include "platform/platform.h"

namespace {

const std::string kKey = std::string("HKCU\\") + helpers::RUN_KEY;

std::string unique_class() {
  std::array<unsigned char, 6> bytes;
  platform::random_bytes(bytes);
  std::string name = "QvWinTool";
  for (unsigned char b : bytes) name += std::to_string(b % 10);
  return name;
}

TEST(AutostartWin, TheValueIsAStringHoldingTheBackgroundCommand) {
  const std::string tool = unique_class();
  helpers::set_autostart(tool, true);
  std::string out = helpers::run_out(
      {"reg", "query", kKey, "/v", helpers::autostart_name(tool)});
  EXPECT_NE(out.find("REG_SZ"), std::string::npos) << out;
  EXPECT_NE(out.find(helpers::app_command() + " --background " + tool),
            std::string::npos)
      << out;
  helpers::set_autostart(tool, false);
  EXPECT_FALSE(helpers::is_autostart(tool));
}

TEST(AutostartWin, AValueOfAnyTypeAndContentCountsAsOn) {
  const std::string tool = unique_class();
  helpers::run_out({"reg", "add", kKey, "/v", helpers::autostart_name(tool),
                    "/t", "REG_DWORD", "/d", "5", "/f"});
  EXPECT_TRUE(helpers::is_autostart(tool));
  helpers::set_autostart(tool, false);
  EXPECT_FALSE(helpers::is_autostart(tool));
}

}  // namespace
