// Shared set-up for tests that drive real Tk: a root window per test (the
// previous one destroyed first) and scripted dialogs.
#ifndef QV_TESTS_SUPPORT_TK_FIXTURE_H_
#define QV_TESTS_SUPPORT_TK_FIXTURE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/xvfb.h"
#include "toolkit/dialogs.h"
#include "toolkit/interp.h"
#include "toolkit/widget.h"

namespace qvtest {

// Dialogs that answer from queues and record what they were asked.
class ScriptedDialogs : public tk::Dialogs {
 public:
  std::deque<bool> yes_no;
  std::deque<std::optional<std::string>> colors;
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<std::string>> strings;
  std::vector<std::string> asked;  // titles and messages, in order

  bool ask_yes_no(const tk::Widget&, const std::string& title,
                  const std::string& message) override {
    asked.push_back(title + "|" + message);
    if (yes_no.empty()) ADD_FAILURE() << "unexpected question: " << message;
    bool a = !yes_no.empty() && yes_no.front();
    if (!yes_no.empty()) yes_no.pop_front();
    return a;
  }
  void show_message(const tk::Widget&, const std::string& kind,
                    const std::string& title,
                    const std::string& message) override {
    asked.push_back(kind + "|" + title + "|" + message);
  }
  std::optional<std::string> choose_color(const tk::Widget&,
                                          const std::string& initial,
                                          const std::string&) override {
    asked.push_back("color|" + initial);
    return next(colors);
  }
  std::optional<std::string> open_file(
      const tk::Widget&, const std::string& title,
      const std::vector<tk::FileType>&) override {
    asked.push_back("open|" + title);
    return next(files);
  }
  std::optional<std::string> save_file(
      const tk::Widget&, const std::string& title,
      const std::vector<tk::FileType>&,
      const std::optional<std::string>& default_ext) override {
    asked.push_back("save|" + title + "|" + default_ext.value_or("(none)"));
    return next(files);
  }
  std::optional<std::string> choose_directory(
      const tk::Widget&, const std::string& title) override {
    asked.push_back("dir|" + title);
    return next(files);
  }
  std::optional<std::string> ask_string(const tk::Widget&,
                                        const std::string& title,
                                        const std::string& prompt) override {
    asked.push_back("string|" + title + "|" + prompt);
    return next(strings);
  }

 private:
  static std::optional<std::string> next(
      std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

// Gives each test a fresh root and scripted dialogs; destroys the root
// afterwards.
// Destroys the current root window, if any, so the next test can make
// its own.
inline void destroy_root() {
  if (tk::has_interp()) {
    if (auto r = tk::widget_for_path(".")) r->destroy();
  }
}

// Processes pending events a few times, so map and configure events
// that follow one another are all delivered.
inline void settle() {
  for (int i = 0; i < 5; ++i) tk::update();
}

// Processes Tk events until `done` holds or `limit` has passed (a safety
// net against hanging, not a speed limit). Gives `done()`.
inline bool pump_until(
    const std::function<bool()>& done,
    std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    tk::update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Processes Tk events until a timer set now for `span` has run. Tk runs
// due timers in the order they fall due (those due together in the order
// they were made), so every timer and poll due before it has had its
// turn: what a test proves does not happen is ordered behind them, not
// behind the wall clock.
inline void pump_for(std::chrono::milliseconds span) {
  bool fired = false;
  tk::after(static_cast<int>(span.count()), [&fired] { fired = true; });
  ASSERT_TRUE(pump_until([&fired] { return fired; }));
}

// A program run without a shell, or nullopt when it is not installed.
inline std::optional<std::string> run_tool(std::vector<tk::Value> argv) {
  if (tk::call({"auto_execok", argv.front()}).empty()) return std::nullopt;
  argv.insert(argv.begin(), tk::Value("exec"));
  return tk::call(std::span<const tk::Value>(argv));
}

inline bool on_x11() { return tk::call({"tk", "windowingsystem"}) == "x11"; }

// An X server of this test process's own, started when first asked for;
// it ends by itself when its last client, this process, goes. Nullopt
// when Tk is not on X11 or Xvfb is missing.
inline std::optional<std::string> private_display() {
  static const std::optional<std::string> name =
      []() -> std::optional<std::string> {
    if (!on_x11()) return std::nullopt;
    auto server = start_xvfb("640x480x24", /*terminate=*/true);
    if (!server) return std::nullopt;
    return server->display;
  }();
  return name;
}

class TkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    destroy_root();
    root_ = tk::create_root({"QvTest"});
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs_ = d.get();
    previous_ = tk::set_dialogs(std::move(d));
  }
  void TearDown() override {
    tk::set_dialogs(std::move(previous_));
    if (saved_display_) {
      destroy_root();
      platform::set_env("DISPLAY", *saved_display_);
    }
    destroy_root();
  }
  static void settle() { qvtest::settle(); }

  // Moves this test to the private display: a new root there. The
  // clipboard, keyboard map and input focus of an X server are shared by
  // all its clients: on a server of our own, display tests running beside
  // neither disturb the test nor are disturbed. False when there is no
  // private display; the test stays where it is then.
  bool move_to_private_display() {
    const auto name = private_display();
    if (!name) return false;
    saved_display_ = platform::env("DISPLAY");
    destroy_root();
    platform::set_env("DISPLAY", *name);
    root_ = tk::create_root({"QvTest"});
    return true;
  }

  tk::Widget root_;
  ScriptedDialogs* dialogs_ = nullptr;
  std::unique_ptr<tk::Dialogs> previous_;
  // The shared display's name while the test runs on the private one.
  std::optional<std::optional<std::string>> saved_display_;
};

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_TK_FIXTURE_H_
