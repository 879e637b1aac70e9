// One copy of a program per user, Windows side: a later start finds the
// running copy's window by its title and brings it back from the taskbar.
// Both claims are made in this process, which the named mutex cannot tell
// from two: the second finds it taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/instance.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "support/unique_name.h"

namespace {

class SingleCopyWinTest : public qvtest::TkTest {};

TEST_F(SingleCopyWinTest, ALaterStartRestoresTheRunningCopysWindow) {
  const std::string program = qvtest::unique_name("QvCopy");
  const std::string title = program + " — قورفان";
  root_.wm({"title", title});
  root_.wm({"geometry", "300x200+40+40"});
  qvtest::settle();

  qvtest::TempDir data;
  platform::ProgramClaim first =
      platform::claim_program(program, title, data.path());
  ASSERT_EQ(first.claim, platform::Claim::first);
  root_.wm({"iconify"});
  ASSERT_TRUE(
      qvtest::pump_until([&] { return root_.wm({"state"}) == "iconic"; }));

  EXPECT_EQ(platform::claim_program(program, title, data.path()).claim,
            platform::Claim::later);
  EXPECT_TRUE(qvtest::pump_until([&] {
    return root_.wm({"state"}) == "normal";
  })) << root_.wm({"state"});
  // Another program's claim is a claim of its own.
  EXPECT_EQ(
      platform::claim_program(program + "Other", title, data.path()).claim,
      platform::Claim::first);
  // The session's mutex answered: nothing was made in the data folder.
  EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

}  // namespace
