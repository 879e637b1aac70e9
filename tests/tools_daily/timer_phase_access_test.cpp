// The focus timer as a screen reader hears it: a phase change is
// announced once, the clock that changes every second is not read out
// as it runs.
#include <gtest/gtest.h>

#include "access_page_fixture.h"

namespace {

using qvtest::EventType;
using qvtest::Node;

class TimerPhaseAccessTest : public qvtest::AccessPageTest {
 protected:
  tools_daily::Pomodoro& start_timer() {
    auto& t = build<tools_daily::Pomodoro>([this](tools_daily::Pomodoro& p) {
      p.now = [this] { return seconds_; };
      p.awake = [this] { return seconds_; };
    });
    t.work_len.set("1");
    t.reset();
    settle();
    // Without the tree's own holding back of quick changes: what is
    // heard is what the nodes themselves allow.
    tk::access::set_coalesce_interval(0);
    listen();
    return t;
  }
  void step(tools_daily::Pomodoro& t, double by) {
    seconds_ += by;
    t.tick();
    settle();
  }
  double seconds_ = 1'000'000;
};

TEST_F(TimerPhaseAccessTest, OnePhaseChangeIsOneEventTenTicksAtMostOne) {
  auto& t = start_timer();
  Node* phase = tk::access::node_of(t.phase_lbl);
  Node* clock = tk::access::node_of(t.clock);
  ASSERT_NE(phase, nullptr);
  ASSERT_NE(clock, nullptr);
  tk::access::flush();
  t.toggle();  // "⏳ تركيز": the period starts
  settle();
  EXPECT_EQ(heard_.count(EventType::kNameChanged, phase), 1);
  EXPECT_EQ(phase->name(), "⏳ تركيز");

  heard_.heard.clear();
  for (int i = 0; i < 10; ++i) step(t, 1);
  EXPECT_EQ(clock->name(), "00:50");
  EXPECT_LE(heard_.count(EventType::kNameChanged, clock), 1);
  EXPECT_EQ(heard_.count(EventType::kNameChanged, phase), 0);

  // The period ends: the phase line says the break has begun, once,
  // though the timer wrote it twice (the break is ready, then running).
  heard_.heard.clear();
  step(t, 50);
  EXPECT_EQ(heard_.count(EventType::kNameChanged, phase), 1);
  ASSERT_FALSE(heard_.heard.empty());
  EXPECT_EQ(phase->name(), "☕ راحة");
  for (const auto& h : heard_.heard) {
    if (h.node == phase) {
      EXPECT_EQ(h.name, "☕ راحة");
    }
  }
  // Asked, the clock reads as it stands.
  EXPECT_EQ(clock->name(), "05:00");
}

}  // namespace
