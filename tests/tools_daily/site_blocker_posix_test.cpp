// SiteBlocker's direct write failing for any user, root included: a file
// of the kernel's that reads but takes no writes.
#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "tools_daily/site_blocker.h"

namespace {

using tools_daily::SiteBlocker;

class SiteBlockerPosixTest : public qvtest::TkTest {};

TEST_F(SiteBlockerPosixTest, AFileThatTakesNoWritesIsReportedInTheBox) {
  const std::filesystem::path kernel_file = "/proc/version";
  if (!std::filesystem::exists(kernel_file)) GTEST_SKIP() << "no /proc";
  tk::Widget page = tk::make(root_, "frame");
  SiteBlocker tool;
  tool.hosts = kernel_file;
  std::vector<std::string> asked;
  tool.system =
      SiteBlocker::System{[] { return true; },
                          [&](const std::string& exe, const std::string&) {
                            asked.push_back(exe);
                            return platform::Result<>();
                          },
                          [&] { asked.push_back("flush"); }};
  tool.build(page);
  const std::string before = tool.current();
  ASSERT_FALSE(before.empty());
  for (auto press : {&SiteBlocker::block, &SiteBlocker::unblock}) {
    tool.box.delete_range("1.0", "end");
    (tool.*press)();
    EXPECT_EQ(tool.box.get("1.0", "end-1c"), SiteBlocker::WRITE_FAILED);
  }
  EXPECT_EQ(tool.current(), before);
  EXPECT_EQ(asked, std::vector<std::string>{});
}

}  // namespace
