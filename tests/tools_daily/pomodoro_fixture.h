// The focus timer's page through real Tk, timed on fake clocks with a
// silent tone: a fresh tool per start, as a program start makes it.
#ifndef QV_TESTS_TOOLS_DAILY_POMODORO_FIXTURE_H_
#define QV_TESTS_TOOLS_DAILY_POMODORO_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/page_fixture.h"
#include "tools_daily/pomodoro.h"

namespace pomodorotest {

// Noon UTC keeps the local calendar day the same in every time zone from
// UTC-11 to UTC+11. 2026-03-14 is a Saturday, the first day of its week.
constexpr double kDay1Noon = 1773489600.0;  // 2026-03-14 12:00 UTC
constexpr double kDay = 86400.0;

class PomodoroPageTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    tool_.reset();
    qvtest::TkTest::TearDown();
  }

  // Builds a fresh tool on the page. The system clock is now_; the awake
  // clock is up_ when awake_apart_, else it keeps pace with now_ (a
  // computer awake all along).
  tools_daily::Pomodoro& start() {
    clear_page();
    tool_.reset();
    tool_ = std::make_unique<tools_daily::Pomodoro>();
    tool_->now = [this] { return now_; };
    tool_->awake = [this] { return awake_apart_ ? up_ : now_; };
    tool_->tone = [](int, int) { return true; };
    tool_->build(page_);
    settle();
    return *tool_;
  }

  std::string clock_text() const { return tool_->clock.cget("text"); }
  std::string phase_text() const { return tool_->phase_lbl.cget("text"); }
  std::string button_text() const { return tool_->start_btn.cget("text"); }

  std::unique_ptr<tools_daily::Pomodoro> tool_;
  double now_ = kDay1Noon;
  double up_ = 0;
  bool awake_apart_ = false;
};

}  // namespace pomodorotest

#endif  // QV_TESTS_TOOLS_DAILY_POMODORO_FIXTURE_H_
