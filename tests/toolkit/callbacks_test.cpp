// Callbacks: registered as commands, released with their widget, typed
// event fields, add-or-replace bindings, exceptions kept out of Tcl.
#include <gtest/gtest.h>

#include <thread>

#include "support/tk_fixture.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"

namespace {

using qvtest::TkTest;
using CallbacksTest = TkTest;

TEST_F(CallbacksTest, CommandsOfDestroyedWindowsAreReleased) {
  tk::update();
  const std::size_t before = tk::command_count();
  int pressed = 0;
  for (int i = 0; i < 1000; ++i) {
    auto top = tk::make(root_, "toplevel");
    auto frame = tk::make(top, "frame");
    auto button =
        tk::make(frame, "button",
                 {{"text", "x"}, {"command", tk::Command([&] { ++pressed; })}});
    button.bind("<Enter>", [](tk::Event&) {});
    top.bind(
        "<Configure>", [](tk::Event&) {}, true);
    std::string close = top.register_callback([] {});
    top.wm({"protocol", "WM_DELETE_WINDOW", tk::Ref{close}});
    if (i % 2 == 0) {
      button.call({"invoke"});
      top.destroy();
    } else {
      // Destroyed through its master, by Tk, not through this handle.
      tk::call({"destroy", top.path()});
    }
    EXPECT_FALSE(button.exists());
  }
  EXPECT_EQ(pressed, 500);
  EXPECT_EQ(tk::command_count(), before);
}

TEST_F(CallbacksTest, AWindowsOwnDestroyBindingRunsAndIsReleased) {
  tk::update();
  const std::size_t before = tk::command_count();
  std::vector<std::string> seen;
  {
    auto top = tk::make(root_, "toplevel");
    auto inner = tk::make(top, "frame");
    top.bind("<Destroy>", [&](tk::Event& e) { seen.push_back(e.widget); });
    inner.bind("<Destroy>", [&](tk::Event& e) { seen.push_back(e.widget); });
    testing::internal::CaptureStderr();
    top.destroy();
    tk::update();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The toplevel's binding hears its own end and its child's.
    EXPECT_EQ(seen, (std::vector<std::string>{inner.path(), inner.path(),
                                              top.path()}));
  }
  EXPECT_EQ(tk::command_count(), before);
}

TEST_F(CallbacksTest, ACallbackMayDestroyItsOwnWindow) {
  auto top = tk::make(root_, "toplevel");
  bool ran = false;
  auto button = tk::make(top, "button", {{"command", tk::Command([&] {
                                            top.destroy();
                                            ran = true;
                                          })}});
  button.call({"invoke"});
  EXPECT_TRUE(ran);
  EXPECT_FALSE(top.exists());
}

TEST_F(CallbacksTest, ExceptionsAreReportedAndTheProgramGoesOn) {
  int after_error = 0;
  auto b1 = tk::make(
      root_, "button",
      {{"command", tk::Command([] { throw std::runtime_error("boom 42"); })}});
  auto b2 = tk::make(root_, "button",
                     {{"command", tk::Command([&] { ++after_error; })}});
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(b1.call({"invoke"}));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("boom 42"), std::string::npos);
  b2.call({"invoke"});
  EXPECT_EQ(after_error, 1);

  // A Tcl error raised inside a callback is reported the same way.
  auto b3 = tk::make(
      root_, "button",
      {{"command", tk::Command([&] { tk::call({"no_such_command_x"}); })}});
  testing::internal::CaptureStderr();
  b3.call({"invoke"});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no_such_command_x"),
            std::string::npos);
}

TEST_F(CallbacksTest, EventFieldsArriveTyped) {
  auto entry = tk::make(root_, "entry");
  entry.pack();
  settle();
  tk::Event seen;
  int calls = 0;
  entry.bind("<KeyRelease>", [&](tk::Event& e) {
    seen = e;
    ++calls;
  });
  tk::call({"focus", "-force", entry});
  settle();
  entry.event_generate("<KeyRelease>", {{"keysym", "a"}, {"x", 7}, {"y", 9}});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.widget, entry.path());
  EXPECT_EQ(seen.keysym, "a");
  EXPECT_EQ(seen.x, 7);
  EXPECT_EQ(seen.y, 9);
  EXPECT_GT(seen.keycode, 0);
}

TEST_F(CallbacksTest, BindAddsOrReplaces) {
  auto f = tk::make(root_, "frame", {{"width", 10}, {"height", 10}});
  f.pack();
  settle();
  std::vector<std::string> order;
  f.bind("<<Ping>>", [&](tk::Event&) { order.push_back("a"); });
  f.bind(
      "<<Ping>>", [&](tk::Event&) { order.push_back("b"); }, true);
  f.event_generate("<<Ping>>");
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));

  const std::size_t before = tk::command_count();
  order.clear();
  f.bind("<<Ping>>", [&](tk::Event&) { order.push_back("c"); });
  f.event_generate("<<Ping>>");
  EXPECT_EQ(order, (std::vector<std::string>{"c"}));
  // Two replaced callbacks released, one new registered.
  EXPECT_EQ(tk::command_count(), before - 1);
}

TEST_F(CallbacksTest, StopBreaksOutOfLaterBindings) {
  auto entry = tk::make(root_, "entry");
  entry.pack();
  settle();
  tk::call({"focus", "-force", entry});
  settle();
  // Without a stop the class binding inserts the letter...
  entry.event_generate("<KeyPress>", {{"keysym", "x"}});
  EXPECT_EQ(tk::call({entry, "get"}), "x");
  // ...with it, it never runs.
  entry.bind("<KeyPress>", [](tk::Event& e) { e.stop = true; });
  entry.event_generate("<KeyPress>", {{"keysym", "y"}});
  EXPECT_EQ(tk::call({entry, "get"}), "x");
}

TEST_F(CallbacksTest, VariableTracesSeeWidgetWrites) {
  tk::StringVar var("start");
  std::vector<std::string> seen;
  var.trace_write([&] { seen.push_back(var.get()); });
  auto entry = tk::make(root_, "entry", {{"textvariable", var}});
  entry.call({"insert", "end", "!"});
  var.set("set");
  EXPECT_EQ(seen, (std::vector<std::string>{"start!", "set"}));

  tk::BoolVar flag(true);
  auto check = tk::make(root_, "checkbutton", {{"variable", flag}});
  check.call({"invoke"});
  EXPECT_FALSE(flag.get());
  tk::call({"set", flag.name(), "maybe"});
  EXPECT_THROW(flag.get(), tk::TclError);
}

TEST_F(CallbacksTest, TimersFireOnceAndCancelDrops) {
  int fired = 0, cancelled = 0;
  auto held = std::make_shared<int>(0);
  tk::after(0, [&] { ++fired; });
  tk::TimerId id = tk::after(0, [&, held] { ++cancelled; });
  EXPECT_EQ(held.use_count(), 2);
  tk::after_cancel(id);
  EXPECT_EQ(held.use_count(), 1);  // the cancelled callback is released
  tk::after(0, [held] {});
  settle();
  settle();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(held.use_count(), 1);  // and so is a fired one
}

TEST_F(CallbacksTest, WatchesAndTracesReleaseTheirCallbacks) {
  auto held = std::make_shared<int>(0);
  int seen = 0;
  auto frame = tk::make(root_, "frame");
  ASSERT_TRUE(
      tk::detail::watch_destroy(frame.path(), [held, &seen] { ++seen; }));
  frame.destroy();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(held.use_count(), 1);
  std::uint64_t trace =
      tk::detail::trace_write("::probe", [held, &seen] { ++seen; });
  tk::detail::set_var("::probe", "1");
  EXPECT_EQ(seen, 2);
  tk::detail::untrace("::probe", trace);
  tk::detail::set_var("::probe", "2");
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(CallbacksTest, OtherThreadsAreRefused) {
  bool refused = false;
  bool seen_interp = true;
  std::thread t([&] {
    seen_interp = tk::has_interp();
    try {
      tk::call({"set", "x", "1"});
    } catch (const std::logic_error&) {
      refused = true;
    }
  });
  t.join();
  EXPECT_TRUE(refused);
  EXPECT_FALSE(seen_interp);
}

}  // namespace
