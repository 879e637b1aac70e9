// The program's message box on real Tk: laid out right to left with the
// interface's labels, modal over its owner, answered by the keyboard as a
// native box is, and the box Tk's own scripts open as well.
#include "toolkit/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/message_box_probe.h"
#include "support/tk_fixture.h"
#include "toolkit/dialogs.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace {

using Strings = std::vector<std::string>;

class MessageBoxTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    // The boxes are answered where the keyboard focus is, which display
    // tests running beside would take away on a shared X server.
    move_to_private_display();
    tk::set_dialog_labels(
        {.yes = "نعم", .no = "لا", .ok = "موافق", .cancel = "إلغاء"});
    root_.wm({"geometry", "500x400+40+30"});
    settle();
  }
  void TearDown() override {
    // A box a failed test left open must not hold the next one.
    if (auto top = qvtest::shown_message_box()) tk::call({"destroy", *top});
    tk::set_dialog_labels({});
    qvtest::TkTest::TearDown();
  }
};

TEST_F(MessageBoxTest, ReadsRightToLeftWithTheInterfaceLabels) {
  const struct {
    const char* icon;
    const char* type;
    const char* image;
    Strings buttons;  // from the right
  } cases[] = {
      {"question", "yesno", "::tk::icons::question", {"نعم", "لا"}},
      {"warning", "ok", "::tk::icons::warning", {"موافق"}},
      {"info", "okcancel", "::tk::icons::information", {"موافق", "إلغاء"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icon);
    const std::string message = "نمسح الملاحظة «Ahmed 2»؟";
    bool seen = false;
    qvtest::when_box_shows([&](const std::string& top) {
      seen = true;
      qvtest::BoxView v = qvtest::view_box(top);
      EXPECT_EQ(v.title, "تأكيد");
      EXPECT_EQ(v.icon, c.image);
      EXPECT_EQ(v.message, message);
      EXPECT_EQ(v.justify, "right");
      EXPECT_GT(v.icon_x, v.message_x);  // the icon at the right
      EXPECT_EQ(v.buttons, c.buttons);
      EXPECT_EQ(v.focus_label, c.buttons.front());  // the default
      // Owned by the window named and centred over it.
      EXPECT_EQ(tk::call({"wm", "transient", top}), ".");
      qvtest::Placed box = qvtest::placed(top);
      auto owner = [](const char* pos, const char* size) {
        return tk::int_of(tk::call({"winfo", pos, "."})) +
               tk::int_of(tk::call({"winfo", size, "."})) / 2;
      };
      EXPECT_NEAR(box.x + box.width / 2, owner("rootx", "width"), 2);
      EXPECT_NEAR(box.y + box.height / 2, owner("rooty", "height"), 2);
      qvtest::press_keys(top, {"Escape"});
    });
    tk::message_box(
        root_,
        {.icon = c.icon, .type = c.type, .title = "تأكيد", .message = message});
    EXPECT_TRUE(seen);
  }
}

TEST_F(MessageBoxTest, KeysAnswerAsInANativeBox) {
  const struct {
    const char* type;
    Strings keys;  // empty: closed from the title bar
    const char* want;
  } cases[] = {
      {"yesno", {"Return"}, "yes"},
      {"yesno", {"KP_Enter"}, "yes"},
      {"yesno", {"space"}, "yes"},
      {"yesno", {"Escape"}, "no"},
      {"yesno", {"Tab", "Return"}, "no"},
      {"yesno", {"Tab", "Tab", "Return"}, "yes"},
      {"yesno", {"Left", "Return"}, "no"},
      {"yesno", {"Left", "Right", "Return"}, "yes"},
      {"yesno", {}, "no"},
      {"ok", {"Return"}, "ok"},
      {"ok", {"Escape"}, "ok"},
      {"yesnocancel", {"Escape"}, "cancel"},
      {"yesnocancel", {"Left", "Left", "Return"}, "cancel"},
  };
  tk::Widget field = tk::make(root_, "ttk::entry");
  field.pack();
  settle();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.keys.size()));
    // Windows' Tk has no KP_Enter: the keypad's Enter comes as Return.
    if (c.keys == Strings{"KP_Enter"} && !qvtest::on_x11()) continue;
    tk::call({"focus", "-force", field});
    bool seen = false;
    qvtest::when_box_shows([&](const std::string& top) {
      seen = true;
      if (c.keys.empty()) {
        tk::call({"destroy", top});  // what the title bar's close does
      } else {
        qvtest::press_keys(top, c.keys);
      }
    });
    EXPECT_EQ(
        tk::message_box(
            root_,
            {.icon = "question", .type = c.type, .title = "t", .message = "m"}),
        c.want);
    EXPECT_TRUE(seen);
    // Gone, and the application's keys are its own again.
    EXPECT_FALSE(qvtest::shown_message_box());
    EXPECT_EQ(tk::call({"grab", "current"}), "");
    EXPECT_EQ(tk::call({"focus"}), field.path());
  }
}

TEST_F(MessageBoxTest, QuestionsAnswerTrueOnlyForYes) {
  tk::TkDialogs real;
  const struct {
    Strings keys;
    bool want;
  } cases[] = {{{"Return"}, true},
               {{"Tab", "space"}, false},
               {{"Escape"}, false},
               {{}, false}};
  for (const auto& c : cases) {
    qvtest::when_box_shows([&](const std::string& top) {
      if (c.keys.empty()) tk::call({"destroy", top});
      qvtest::press_keys(top, c.keys);
    });
    EXPECT_EQ(real.ask_yes_no(root_, "تحديث جديد", "أفتح صفحة التحميل؟"),
              c.want);
  }
  bool seen = false;
  qvtest::when_box_shows([&](const std::string& top) {
    seen = true;
    EXPECT_EQ(qvtest::view_box(top).icon, "::tk::icons::warning");
    qvtest::press_keys(top, {"Return"});
  });
  real.show_message(root_, "warning", "تنبيه", "اختار مواقع");
  EXPECT_TRUE(seen);
}

TEST_F(MessageBoxTest, OverAHiddenWindowItShowsCentredOnTheScreen) {
  // Background mode: the root is withdrawn, yet its boxes must show.
  root_.wm({"withdraw"});
  settle();
  bool seen = false;
  qvtest::when_box_shows([&](const std::string& top) {
    seen = true;
    EXPECT_EQ(tk::call({"wm", "transient", top}), "");
    qvtest::Placed box = qvtest::placed(top);
    int screen = tk::int_of(tk::call({"winfo", "screenwidth", top}));
    EXPECT_NEAR(box.x + box.width / 2, screen / 2, 2);
    qvtest::press_keys(top, {"Return"});
  });
  EXPECT_EQ(tk::message_box(root_, {.icon = "info", .message = "m"}), "ok");
  EXPECT_TRUE(seen);
}

TEST_F(MessageBoxTest, TkScriptsOpenTheSameBox) {
  tk::route_tk_message_boxes();
  tk::route_tk_message_boxes();  // a second time changes nothing
  tk::Widget owner = tk::make(root_, "toplevel");
  owner.wm({"geometry", "300x200+400+300"});
  settle();
  bool seen = false;
  qvtest::when_box_shows([&](const std::string& top) {
    seen = true;
    qvtest::BoxView v = qvtest::view_box(top);
    EXPECT_EQ(v.buttons, (Strings{"نعم", "لا"}));
    EXPECT_EQ(v.focus_label, "لا");  // the default asked for
    EXPECT_EQ(tk::call({"wm", "transient", top}), owner.path());
    qvtest::press_keys(top, {"Right", "Return"});
  });
  // As Tk's file chooser asks, with a path of the toolkit's own window.
  EXPECT_EQ(
      tk::call({"tk_messageBox", "-icon", "warning", "-type", "yesno",
                "-default", "no", "-message", "replace?", "-parent", owner}),
      "yes");
  EXPECT_TRUE(seen);
  // A bad type shows nothing and answers nothing.
  EXPECT_EQ(tk::call({"tk_messageBox", "-type", "maybe"}), "");
  EXPECT_FALSE(qvtest::shown_message_box());
}

}  // namespace
