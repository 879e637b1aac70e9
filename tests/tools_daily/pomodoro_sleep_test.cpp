// Time the computer slept through is not work: the focus timer on a fake
// system clock and a fake awake clock, driven apart as a suspend drives
// them, and together as a computer that stayed awake does.

#include <gtest/gtest.h>

#include <memory>

#include "helpers/store/json_store.h"
#include "platform/awake_clock.h"
#include "tools_daily/pomodoro.h"
#include "tools_daily/pomodoro_fixture.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::Pomodoro;
using Phase = Pomodoro::Phase;

using pomodorotest::kDay1Noon;

class PomodoroSleepTest : public pomodorotest::PomodoroPageTest {
 protected:
  // A fresh tool with no day counts, the awake clock apart.
  Pomodoro& start() {
    fs::remove_all(data_dir());
    now_ = kDay1Noon;
    up_ = 5000;
    awake_apart_ = true;
    return PomodoroPageTest::start();
  }

  // Awake: both clocks move on, then a step.
  void run(double seconds) {
    now_ += seconds;
    up_ += seconds;
    tool_->tick();
  }
  // `wall` seconds pass on the system clock and `awake` on the awake
  // clock before the next step.
  void pass(double wall, double awake) {
    now_ += wall;
    up_ += awake;
    tool_->tick();
  }

  bool stored() const { return fs::exists(data_dir() / "pomodoro.json"); }
};

TEST_F(PomodoroSleepTest, APeriodTheComputerSleptThroughPausesUncounted) {
  const struct {
    const char* what;
    bool on_break;      // a short break runs instead of a work period
    double before;      // awake time run before the gap
    double wall;        // the gap on the system clock
    double awake;       // and on the awake clock
    long long left;     // paused with this left
    const char* shown;  // on the clock
  } cases[] = {
      {"slept 30 minutes at the start", false, 0, 1800, 0, 1500, "25:00"},
      {"slept 30 minutes midway", false, 600, 1800, 0, 900, "15:00"},
      {"slept past the end", false, 1400, 1800, 0, 100, "01:40"},
      {"ran a little, then slept", false, 600, 1800, 2.5, 897, "14:57"},
      {"slept an hour a second before the end", false, 1498.6, 3600, 0, 1,
       "00:01"},
      {"slept during a break", true, 60, 1800, 0, 240, "04:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pomodoro& t = start();
    if (c.on_break) t.next_phase(false);
    const Phase phase = t.phase;
    t.toggle();
    if (c.before > 0) run(c.before);
    pass(c.wall, c.awake);
    EXPECT_FALSE(t.running);
    EXPECT_EQ(t.phase, phase);  // no next period started
    EXPECT_EQ(t.left, c.left);
    EXPECT_EQ(clock_text(), c.shown);
    EXPECT_EQ(phase_text(), "💤 الجهاز نام، فوقّفنا التايمر");
    EXPECT_EQ(button_text(), "▶ كمّل");
    EXPECT_EQ(t.today_count, 0);
    EXPECT_EQ(t.cycle, c.on_break ? 1 : 0);
    EXPECT_FALSE(stored());
    // Later steps find it paused.
    run(5000);
    EXPECT_EQ(t.left, c.left);
    EXPECT_EQ(clock_text(), c.shown);

    // Started again, it runs what was left, and a work period then counts.
    t.toggle();
    EXPECT_TRUE(t.running);
    EXPECT_EQ(phase_text(), c.on_break ? "☕ راحة" : "⏳ تركيز");
    run(static_cast<double>(c.left) - 1);
    EXPECT_TRUE(t.running);
    run(1);
    EXPECT_EQ(t.today_count, c.on_break ? 0 : 1);
    EXPECT_EQ(t.phase, c.on_break ? Phase::work : Phase::short_);
    EXPECT_TRUE(t.running);
  }
}

TEST_F(PomodoroSleepTest, APeriodTheComputerWasAwakeForEndsAsEver) {
  const struct {
    const char* what;
    double before;  // awake time run before the last step
    double wall;    // the last step's gap on the system clock
    double awake;   // and on the awake clock
  } cases[] = {
      {"steps all along", 1499, 1, 1},
      {"one late step over the whole period", 0, 1800, 1800},
      {"ran out awake, then slept", 1400, 1800, 100},
      {"the system clock set 4 seconds on", 1496, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pomodoro& t = start();
    t.toggle();
    if (c.before > 0) run(c.before);
    pass(c.wall, c.awake);
    EXPECT_EQ(t.today_count, 1);
    Json want = Json::parse(R"({"2026-03-14": 1})");
    auto bytes = qvtest::read_file(data_dir() / "pomodoro.json");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Json::parse(*bytes), want);
    // The break follows by itself.
    EXPECT_EQ(t.phase, Phase::short_);
    EXPECT_TRUE(t.running);
    EXPECT_EQ(phase_text(), "☕ راحة");
    EXPECT_EQ(clock_text(), "05:00");
  }
}

TEST_F(PomodoroSleepTest, TimeSpentPausedIsNoSleep) {
  Pomodoro& t = start();
  t.toggle();
  run(100);
  t.toggle();    // paused
  now_ += 3600;  // the computer slept, or not, while paused
  t.toggle();
  run(1);
  EXPECT_TRUE(t.running);
  EXPECT_EQ(clock_text(), "23:19");
  EXPECT_EQ(phase_text(), "⏳ تركيز");
}

TEST(AwakeClock, NeverGoesBack) {
  double last = platform::awake_seconds();
  EXPECT_GT(last, 0);
  for (int i = 0; i < 1000; ++i) {
    double now = platform::awake_seconds();
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
