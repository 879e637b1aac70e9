// run_bg through real Tk: outcomes (value or error) reach `done` on the
// main thread from the event loop only, `tick` runs on every poll before
// `done`, a closed page hears nothing more, and a worker that is still
// running neither delays nor blocks the end of the program.
#include "helpers/tasks/task_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/tk_fixture.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace {

using helpers::Outcome;
using helpers::run_bg;

using qvtest::pump_until;

// Processes events until `polls` more poll intervals have gone by, so
// that anything a pending poll would do has had its chance.
void pump_polls(int polls) {
  qvtest::pump_for(std::chrono::milliseconds(polls * helpers::POLL_MS));
}

// A work that waits until the test lets it end.
struct Gate {
  std::promise<void> open_promise;
  std::shared_future<void> opened = open_promise.get_future().share();
  std::atomic<bool> ended{false};
  void open() { open_promise.set_value(); }
};

class RunBgTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    anchor_ = tk::make(root_, "frame");
  }

  tk::Widget anchor_;
  const std::thread::id main_ = std::this_thread::get_id();
};

TEST_F(RunBgTest, OutcomeReachesDoneOnTheMainThreadFromTheEventLoopOnly) {
  struct Case {
    const char* what;
    std::function<int()> work;
    bool error;
    std::string shown;  // the value, or the error's message
  };
  const Case cases[] = {
      {"a value", [] { return 42; }, false, "42"},
      {"an error", []() -> int { throw std::runtime_error("no network"); },
       true, "no network"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto worker_ended = std::make_shared<std::atomic<bool>>(false);
    int calls = 0;
    std::thread::id called_on;
    std::optional<Outcome<int>> got;
    run_bg(
        anchor_,
        [work = c.work, worker_ended] {
          struct Mark {
            std::shared_ptr<std::atomic<bool>> flag;
            ~Mark() { flag->store(true); }
          } mark{worker_ended};
          return work();
        },
        [&](Outcome<int> outcome) {
          ++calls;
          called_on = std::this_thread::get_id();
          got = std::move(outcome);
        });
    EXPECT_EQ(calls, 0) << "delivered during the call";

    // Finished work still waits for the event loop.
    while (!worker_ended->load()) std::this_thread::yield();
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(pump_until([&] { return calls > 0; }));
    EXPECT_EQ(called_on, main_);
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(got->index(), c.error ? 1u : 0u);
    if (c.error) {
      try {
        std::rethrow_exception(std::get<1>(*got));
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), c.shown);
      }
    } else {
      EXPECT_EQ(std::to_string(std::get<0>(*got)), c.shown);
    }

    pump_polls(3);
    EXPECT_EQ(calls, 1) << "done is called at most once";
  }
}

TEST_F(RunBgTest, AWorkWithoutAValueDeliversItsEnd) {
  std::optional<Outcome<std::monostate>> got;
  run_bg(
      anchor_, [] {}, [&](Outcome<std::monostate> o) { got = o; });
  ASSERT_TRUE(pump_until([&] { return got.has_value(); }));
  EXPECT_EQ(got->index(), 0u);
}

TEST_F(RunBgTest, TickRunsOnEveryPollUpToAndIncludingTheLast) {
  // Events in the order the main thread saw them.
  std::vector<std::string> seen;
  auto gate = std::make_shared<Gate>();
  bool waiting = true;
  run_bg(
      anchor_,
      [gate] {
        gate->opened.wait();
        return 7;
      },
      [&](Outcome<int> o) {
        EXPECT_EQ(std::this_thread::get_id(), main_);
        seen.push_back("done " + std::to_string(std::get<0>(o)));
      },
      [&] {
        EXPECT_EQ(std::this_thread::get_id(), main_);
        seen.push_back(waiting ? "tick while waiting" : "tick");
      });
  EXPECT_TRUE(seen.empty()) << "ticked during the call";

  ASSERT_TRUE(pump_until([&] { return seen.size() >= 3; }));
  EXPECT_EQ(seen, std::vector<std::string>(3, "tick while waiting"))
      << "nothing but ticks while the work runs";

  waiting = false;
  gate->open();
  ASSERT_TRUE(pump_until(
      [&] { return !seen.empty() && seen.back().starts_with("done"); }));
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen.back(), "done 7");
  EXPECT_EQ(seen[seen.size() - 2], "tick") << "the last poll ticks too";

  // A work that has ended before the first poll still gets its tick first.
  seen.clear();
  run_bg(
      anchor_, [] { return 1; }, [&](Outcome<int>) { seen.push_back("done"); },
      [&] { seen.push_back("tick"); });
  ASSERT_TRUE(pump_until([&] { return seen.size() >= 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"tick", "done"}));
}

// Processes events until a timer set now for `ms` has fired.
void pump_timer(int ms) { qvtest::pump_for(std::chrono::milliseconds(ms)); }

TEST_F(RunBgTest, PollsFollowTheirTimingAndStopAtTheirLimit) {
  // Tk runs due timers in the order they fall due, so the polls are
  // counted against marker timers rather than a clock.
  auto gate = std::make_shared<Gate>();
  int ticks = 0;
  bool delivered = false;
  run_bg(
      anchor_,
      [gate] {
        gate->opened.wait();
        gate->ended.store(true);
        return 1;
      },
      [&](Outcome<int>) { delivered = true; }, [&] { ++ticks; },
      helpers::Polling{300, 600, 3});  // polls at 300, 900 and 1500 ms
  pump_timer(100);
  EXPECT_EQ(ticks, 0) << "before the first poll";
  pump_timer(400);
  EXPECT_EQ(ticks, 1) << "the first poll, then the longer interval";
  pump_timer(600);
  EXPECT_EQ(ticks, 2);
  pump_timer(1500);
  EXPECT_EQ(ticks, 3) << "no poll past the limit";

  gate->open();
  while (!gate->ended.load()) std::this_thread::yield();
  pump_timer(500);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(delivered) << "an outcome after the last poll is dropped";
}

TEST_F(RunBgTest, AClosedPageHearsNothingMore) {
  enum class Close { page, window, tick };
  struct Case {
    const char* what;
    Close how;
  };
  const Case cases[] = {
      {"the page is destroyed", Close::page},
      {"the whole window is closed", Close::window},
      {"a tick destroys the page", Close::tick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::destroy_root();
    root_ = tk::create_root({"QvTest"});
    tk::Widget page = tk::make(root_, "frame");
    tk::Widget anchor = tk::make(page, "label");

    auto gate = std::make_shared<Gate>();
    int ticks = 0;
    int ticks_at_close = -1;
    bool delivered = false;
    run_bg(
        anchor,
        [gate] {
          gate->opened.wait();
          gate->ended.store(true);
          return 1;
        },
        [&](Outcome<int>) { delivered = true; },
        [&] {
          ++ticks;
          if (c.how == Close::tick && ticks == 2) {
            page.destroy();
            ticks_at_close = ticks;
          }
        });
    ASSERT_TRUE(pump_until([&] { return ticks >= 2; }));
    if (c.how == Close::page) {
      page.destroy();
      ticks_at_close = ticks;
    } else if (c.how == Close::window) {
      root_.destroy();
      ticks_at_close = ticks;
    }

    gate->open();
    while (!gate->ended.load()) std::this_thread::yield();
    if (c.how == Close::window) {
      // Timers live on without a window; give them a root to run under.
      root_ = tk::create_root({"QvTest"});
    }
    pump_polls(4);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(ticks, ticks_at_close);
  }
}

// Run in a child process: starts a worker that can never end, optionally
// closes its page, closes the window and ends the program with status 7.
// `done` would end it with status 3.
[[noreturn]] void exit_with_running_worker(bool close_page) {
  qvtest::destroy_root();
  tk::Widget root = tk::create_root({"QvTest"});
  tk::Widget anchor = tk::make(root, "frame");
  auto never = std::make_shared<std::promise<void>>();
  auto started = std::make_shared<std::atomic<bool>>(false);
  run_bg(
      anchor,
      [wait = never->get_future().share(), started] {
        started->store(true);
        wait.wait();
        return 0;
      },
      [](Outcome<int>) { std::_Exit(3); });
  while (!started->load()) std::this_thread::yield();
  tk::update();
  if (close_page) anchor.destroy();
  root.destroy();
  std::exit(7);
}

// Either way the process ends at once with its own status; a runner that
// joined or waited for its worker would hang here.
TEST(RunBgExit, TheProgramEndsWithoutWaitingForItsWorker) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool close_page : {false, true}) {
    SCOPED_TRACE(close_page ? "page closed first" : "page open");
    EXPECT_EXIT(exit_with_running_worker(close_page),
                ::testing::ExitedWithCode(7), "");
  }
}

}  // namespace
