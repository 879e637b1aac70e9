// Failures of callbacks, timers, task ticks and Tcl scripts that the event
// loop runs: after start-up each leaves one line in the failure log,
// without the data its message quotes, and the program goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/startup.h"
#include "helpers/log/log.h"
#include "helpers/tasks/task_runner.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "toolkit/widgets.h"

namespace {

class BackgroundErrorsTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    previous_ = tk::set_background_error_handler({});
    common::init();
  }
  void TearDown() override {
    tk::set_background_error_handler(std::move(previous_));
    TkTest::TearDown();
  }

  std::string log_text() const {
    return qvtest::read_file(helpers::log_file()).value_or("");
  }
  std::size_t log_lines() const {
    const std::string text = log_text();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }

  qvtest::TempDir dir_;
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(dir_.path())};
  tk::BackgroundErrorHandler previous_;
};

TEST_F(BackgroundErrorsTest,
       AThrowingCallbackLeavesOneLineAndTheProgramGoesOn) {
  int later = 0;
  tk::Widget failing =
      tk::make(root_, "button",
               {{"command", tk::Command([] {
                   throw std::runtime_error("cannot save \"my secret note\"");
                 })}});
  tk::Widget next =
      tk::make(root_, "button", {{"command", tk::Command([&] { ++later; })}});
  EXPECT_NO_THROW(failing.call({"invoke"}));
  const std::regex line(
      R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ callback: cannot save "…"\n)");
  EXPECT_TRUE(std::regex_match(log_text(), line)) << log_text();
  next.call({"invoke"});
  EXPECT_EQ(later, 1);
}

TEST_F(BackgroundErrorsTest, TimersTicksAndTclScriptsTakeTheSameRoad) {
  bool ticked = false, done = false;
  tk::after(0, [] { throw std::runtime_error("timer fault"); });
  helpers::run_bg(
      root_, [] { return 1; }, [&](helpers::Outcome<int>) { done = true; },
      [&] {
        // Once: the worker may still run at the next poll.
        if (ticked) return;
        ticked = true;
        throw std::runtime_error("tick fault");
      },
      {0, 10, 0});
  // A script Tk runs from its event loop, whose error Tcl would otherwise
  // show in a dialog.
  tk::call(
      {"after", "idle", std::vector<std::string>{"error", "script fault"}});
  ASSERT_TRUE(qvtest::pump_until([&] { return done && log_lines() >= 3; }));
  qvtest::settle();
  const std::string text = log_text();
  EXPECT_EQ(log_lines(), 3u) << text;
  for (const char* expected :
       {"Z timer: timer fault\n", "Z task tick: tick fault\n",
        "Z Tcl script: script fault\n"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << text;
  }
  // The failing tick did not stop the call.
  EXPECT_TRUE(ticked);
}

TEST_F(BackgroundErrorsTest, TheHandlerIsReplaceable) {
  std::vector<std::string> seen;
  tk::BackgroundErrorHandler logging = tk::set_background_error_handler(
      [&](std::string_view where, const std::exception_ptr& error) {
        seen.push_back(std::string(where) + "|" + helpers::describe(error));
      });
  tk::after(0, [] { throw std::logic_error("x"); });
  qvtest::settle();
  EXPECT_EQ(seen, std::vector<std::string>{"timer|x"});
  EXPECT_EQ(log_text(), "");
  // A handler that throws is ignored, and the program still goes on.
  tk::set_background_error_handler(
      [](std::string_view, const std::exception_ptr&) { throw 1; });
  tk::after(0, [] { throw std::logic_error("y"); });
  EXPECT_NO_THROW(qvtest::settle());
  tk::set_background_error_handler(std::move(logging));
}

}  // namespace
