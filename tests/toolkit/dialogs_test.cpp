// The one-line text dialog: typing goes into it at once, with no window
// manager to hand it the keyboard; its buttons carry the labels set for
// the interface.
#include "toolkit/dialogs.h"

#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "toolkit/widgets.h"

namespace {

class AskStringTest : public qvtest::TkTest {
 protected:
  void TearDown() override {
    // Timers are the process's, not the window's: none may outlive us.
    for (tk::TimerId id : timers_) tk::after_cancel(id);
    tk::set_dialog_labels({});
    qvtest::TkTest::TearDown();
  }
  // The dialog's toplevel, when it is open.
  std::optional<tk::Widget> dialog() const {
    for (const tk::Widget& w : root_.children()) {
      if (w.widget_command() == "toplevel") return w;
    }
    return std::nullopt;
  }
  // Closes the dialog if it is still open (a failed test must not hang).
  void close_later(int ms) {
    timers_.push_back(tk::after(ms, [this] {
      if (auto d = dialog()) d->destroy();
    }));
  }
  std::vector<tk::TimerId> timers_;
};

TEST_F(AskStringTest, TypedKeysGoIntoTheFieldAtOnce) {
  // Real keys on a server of our own: the keyboard focus of the shared
  // one belongs to whichever test runs beside this one.
  if (!move_to_private_display()) GTEST_SKIP() << "needs X11 and Xvfb";
  if (!qvtest::run_tool({"xdotool", "version"})) {
    GTEST_SKIP() << "needs xdotool";
  }
  root_.wm({"geometry", "300x200+20+20"});
  settle();
  // With no window manager the keyboard follows the pointer: keep it off
  // the dialog, so only an explicit focus can bring the keys there.
  qvtest::run_tool({"xdotool", "mousemove", "630", "470"});
  tk::after(300, [] {
    qvtest::run_tool({"xdotool", "type", "--delay", "10", "abc"});
    qvtest::run_tool({"xdotool", "key", "Return"});
  });
  close_later(5000);
  tk::TkDialogs d;
  EXPECT_EQ(d.ask_string(root_, "title", "prompt"), "abc");
}

TEST_F(AskStringTest, ButtonsCarryTheLabelsSetForTheInterface) {
  std::vector<std::string> seen;
  auto read_buttons = [&] {
    auto top = dialog();
    if (!top) return;
    for (const std::string& p :
         tk::call_list({"winfo", "children", top->path()})) {
      for (const std::string& q : tk::call_list({"winfo", "children", p})) {
        for (const std::string& b : tk::call_list({"winfo", "children", q})) {
          if (tk::call({"winfo", "class", b}) == "TButton") {
            seen.push_back(tk::widget_for_path(b)->cget("text"));
          }
        }
      }
    }
    top->destroy();
  };
  tk::TkDialogs d;
  tk::after(200, read_buttons);
  EXPECT_EQ(d.ask_string(root_, "t", "p"), std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"OK", "Cancel"}));
  seen.clear();
  tk::set_dialog_labels({.yes = "", .no = "", .ok = "حسنا", .cancel = "لا"});
  tk::after(200, read_buttons);
  EXPECT_EQ(d.ask_string(root_, "t", "p"), std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"حسنا", "لا"}));
}

}  // namespace
