// Toasts: place on the screen, wrapping, closing by click and by time,
// showing under a withdrawn owner, and their colours through the theme.
#include "helpers/widgets/toast.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/tk_fixture.h"
#include "theme/hooks.h"

namespace {

// Each test builds its toasts on the fixture's root_ and calls settle() before reading geometry,
// because Tk reports real positions and sizes only after it has laid the window out.
class ToastTest : public qvtest::TkTest {
 protected:
  // Installed once, before the suite's first test, so the toasts are built with the theme active
  // and the colour checks show that their own colours win.
  static void SetUpTestSuite() { theme::install(); }

  struct Box {
    int x, y, width, height;
  };
  // rootx and rooty count from the screen's corner, not from the parent window, so the edges can
  // be compared with the screen size directly.
  static Box box(const tk::Widget& w) {
    return {w.winfo_int("rootx"), w.winfo_int("rooty"), w.winfo_int("width"),
            w.winfo_int("height")};
  }
};

TEST_F(ToastTest, SitsInTheBottomRightCorner) {
  tk::Widget t = helpers::toast(root_, "تم", "اتحفظت الملاحظة");
  settle();
  const int sw = t.winfo_int("screenwidth");
  const int sh = t.winfo_int("screenheight");
  // The test display is 1280x1024.
  EXPECT_EQ(sw, 1280);
  EXPECT_EQ(sh, 1024);
  Box b = box(t);
  // On the 1280x1024 display the right edge must fall at 1260 and the bottom edge at 964.
  EXPECT_EQ(b.x + b.width, sw - 20);
  EXPECT_EQ(b.y + b.height, sh - 60);
  // Its natural size.
  EXPECT_EQ(b.width, t.winfo_int("reqwidth"));
  EXPECT_EQ(b.height, t.winfo_int("reqheight"));
  EXPECT_EQ(t.wm({"overrideredirect"}), "1");
  EXPECT_EQ(tk::call({"wm", "attributes", t, "-topmost"}), "1");
}

TEST_F(ToastTest, ItsColoursPassTheTranslationAndShowAsGiven) {
  tk::Widget t = helpers::toast(root_, "عنوان", "رسالة");
  std::vector<tk::Widget> labels = t.children();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(t.cget("background"), "#1e3a8a");
  EXPECT_EQ(labels[0].cget("background"), "#1e3a8a");
  EXPECT_EQ(labels[0].cget("foreground"), "white");
  EXPECT_EQ(labels[0].cget("font"), "{Segoe UI Semibold} 12");
  EXPECT_EQ(labels[0].cget("justify"), "right");
  EXPECT_EQ(labels[1].cget("foreground"), "#e5e7eb");
  EXPECT_EQ(labels[1].cget("font"), "{Segoe UI} 10");
  EXPECT_EQ(labels[1].cget("wraplength"), "320");
  EXPECT_EQ(tk::call({"pack", "info", labels[0]}),
            "-in " + t.path() +
                " -anchor e -expand 0 -fill none -ipadx 0 -ipady 0 -padx 14 "
                "-pady {10 2} -side top");
  EXPECT_EQ(tk::call({"pack", "info", labels[1]}),
            "-in " + t.path() +
                " -anchor e -expand 0 -fill none -ipadx 0 -ipady 0 -padx 14 "
                "-pady {0 12} -side top");
  tk::Widget green = helpers::toast(root_, "a", "b", 8, "#14532d");
  EXPECT_EQ(green.children()[1].cget("background"), "#14532d");
  // Translated like any window: white is the theme's background.
  tk::Widget white = helpers::toast(root_, "a", "b", 8, "#ffffff");
  EXPECT_EQ(white.cget("background"), "#101218");
  EXPECT_EQ(white.children()[0].cget("background"), "#101218");
}

TEST_F(ToastTest, ALongMessageWrapsAndStaysAboveTheBottom) {
  std::string msg;
  for (int i = 0; i < 40; ++i) msg += "كلام طويل جدا ";
  tk::Widget t = helpers::toast(root_, "تنبيه", msg);
  settle();
  tk::Widget message = t.children()[1];
  // A one-line message serves as the yardstick, so the height check holds whatever the font's line
  // height is.
  tk::Widget short_one = helpers::toast(root_, "تنبيه", "كلام");
  settle();
  // Several lines, none wider than the wrap width.
  EXPECT_LE(message.winfo_int("width"), 320 + 4);
  EXPECT_GT(message.winfo_int("height"),
            3 * short_one.children()[1].winfo_int("height"));
  Box b = box(t);
  // The wrap width, 14 pixels of padding on each side and 8 of slack: 356 in all.
  EXPECT_LE(b.width, 320 + 2 * 14 + 8);
  EXPECT_GE(b.x, 0);
  EXPECT_GE(b.y, 0);
  // The bottom edge stays at the same height as for a short toast, so extra lines must grow
  // upwards.
  EXPECT_EQ(b.y + b.height, t.winfo_int("screenheight") - 60);
}

TEST_F(ToastTest, AClickAnywhereClosesIt) {
  // -1 clicks the toast window itself, 0 its title and 1 its message.
  for (int target : {-1, 0, 1}) {
    tk::Widget t = helpers::toast(root_, "عنوان", "رسالة");
    settle();
    tk::Widget where = target < 0 ? t : t.children()[target];
    where.event_generate("<ButtonPress-1>", {{"x", 2}, {"y", 2}});
    settle();
    EXPECT_FALSE(t.exists()) << target;
  }
}

// Tcl runs timers in the order they fall due (in the order they were made
// when due together), so a mark set after the toast for the same time runs
// after the toast's own timer: no waiting on the clock beyond that.
TEST_F(ToastTest, ClosesItselfAfterItsTime) {
  // The default: 8 seconds, not before.
  tk::Widget t = helpers::toast(root_, "عنوان", "رسالة");
  std::optional<bool> there_at_7900, there_at_8000;
  tk::after(7900, [&] { there_at_7900 = t.exists(); });
  tk::after(8000, [&] { there_at_8000 = t.exists(); });
  ASSERT_TRUE(qvtest::pump_until([&] { return there_at_8000.has_value(); }));
  EXPECT_EQ(there_at_7900, true);
  EXPECT_EQ(there_at_8000, false);

  // A time of its own; and a toast already closed by a click, whose
  // timer then finds nothing to do.
  tk::Widget one = helpers::toast(root_, "عنوان", "رسالة", 1);
  tk::Widget clicked = helpers::toast(root_, "عنوان", "رسالة", 1);
  bool fired = false;
  tk::after(1000, [&] { fired = true; });
  clicked.destroy();
  settle();
  EXPECT_TRUE(one.exists());
  EXPECT_TRUE(qvtest::pump_until([&] { return fired; }));
  EXPECT_FALSE(one.exists());
  EXPECT_NO_THROW(settle());
}

TEST_F(ToastTest, ShowsWhileItsOwnerIsWithdrawn) {
  // Tk hides a transient window along with a withdrawn master, so a toast tied to its owner in
  // that way would never be seen here.
  root_.wm({"withdraw"});
  tk::Widget t = helpers::toast(root_, "عنوان", "رسالة");
  settle();
  EXPECT_EQ(root_.winfo("viewable"), "0");
  EXPECT_EQ(t.winfo("viewable"), "1");
  EXPECT_EQ(t.winfo("ismapped"), "1");
  // And goes with it.
  root_.destroy();
  EXPECT_FALSE(t.exists());
}

}  // namespace
