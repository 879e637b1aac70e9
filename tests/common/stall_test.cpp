// A site that accepts the connection and never answers: the window is
// built at once, keeps running its timers while the requests hang, and
// shows what it had (the cache of an earlier run) after they time out.
#include <gtest/gtest.h>

#include "common/frame.h"
#include "common/frame_env.h"
#include "common/links.h"
#include "common/links_internal.h"
#include "common/update_notice.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "toolkit/widgets.h"

namespace {

using qvtest::FrameEnvironment;

::testing::Environment* const kFrame = ::testing::AddGlobalTestEnvironment(
    new FrameEnvironment(qvtest::SiteEnvironment::Site::kStall));

class StallTest : public qvtest::TkTest {};

std::vector<std::string> texts(const tk::Widget& parent) {
  std::vector<std::string> out;
  for (const tk::Widget& w : parent.children()) out.push_back(w.cget("text"));
  return out;
}

TEST_F(StallTest, TheWindowStaysResponsiveWhileTheSiteHangs) {
  qvtest::StallServer& stall = FrameEnvironment::get().stall();
  // The server lives as long as the test program: count from here.
  const int asked_before = stall.requests();
  const int closed_before = stall.closed();
  const std::string earlier_run =
      R"({"links": [["من قبل", "https://before.example/"]], "donate_url": ""})";
  qvtest::write_file(common::_cache_file(), earlier_run);

  tk::Widget left = common::brand_header(root_, "t");
  tk::Widget bar = common::footer(root_);
  common::update_button(left, "StickyNotes");
  tk::Widget box =
      *tk::widget_for_path(tk::call_list({"pack", "slaves", bar}).back());
  // Both calls came back while their requests are still to be answered.
  EXPECT_EQ(stall.closed(), closed_before);

  // A timer of the window's own, ticking while the requests hang.
  auto ticks = std::make_shared<int>(0);
  auto alive = std::make_shared<bool>(true);
  std::function<void()> tick = [ticks, alive, &tick] {
    if (!*alive) return;
    ++*ticks;
    tk::after(20, tick);
  };
  tk::after(20, tick);

  ASSERT_TRUE(
      qvtest::pump_until([&] { return stall.requests() - asked_before >= 2; }));
  const int ticks_at_requests = *ticks;
  // The links request gives up after 3 s, the version check after 8 s.
  ASSERT_TRUE(
      qvtest::pump_until([&] { return stall.closed() - closed_before >= 2; }));
  const int ticks_at_timeouts = *ticks;
  *alive = false;
  EXPECT_GE(ticks_at_timeouts - ticks_at_requests, 2)
      << "timers stopped while the requests hung";

  qvtest::pump_for(std::chrono::milliseconds(200));
  EXPECT_EQ(texts(box), (std::vector<std::string>{"من قبل"}));
  EXPECT_EQ(qvtest::read_file(common::_cache_file()), earlier_run);
  EXPECT_TRUE(left.children().empty());
  std::filesystem::remove(common::_cache_file());
}

}  // namespace
