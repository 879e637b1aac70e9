// One copy of a program per user, Windows side: a later start finds the
// running copy's window by its title and brings it back from the taskbar.
// Both claims are made in this process, which the named mutex cannot tell
// from two: the second finds it taken.
#include <gtest/gtest.h>

#include <string>

#include "platform/instance.h"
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

  std::unique_ptr<platform::FirstCopy> first =
      platform::claim_program(program, title);
  ASSERT_NE(first, nullptr);
  root_.wm({"iconify"});
  ASSERT_TRUE(
      qvtest::pump_until([&] { return root_.wm({"state"}) == "iconic"; }));

  EXPECT_EQ(platform::claim_program(program, title), nullptr);
  EXPECT_TRUE(qvtest::pump_until([&] {
    return root_.wm({"state"}) == "normal";
  })) << root_.wm({"state"});
  // Another program's claim is a claim of its own.
  EXPECT_NE(platform::claim_program(program + "Other", title), nullptr);
}

}  // namespace
