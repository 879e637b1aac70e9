// The five tools with the keyboard alone: Tab and Shift+Tab meet every
// control in reading order (right to left, top to bottom), and the lists
// work with the arrows, Enter and Delete.
#include <gtest/gtest.h>

#include <algorithm>

#include "access_page_fixture.h"

namespace {

using Names = std::vector<std::string>;

class ToolKeyboardTest : public qvtest::AccessPageTest {
 protected:
  // Tab from the window, then Shift+Tab: the same controls backwards.
  void expect_order(const Names& expected) { expect_order_in(root_, expected); }
  static void expect_order_in(const tk::Widget& top, const Names& expected) {
    Names forward = qvtest::tab_walk(top, false);
    EXPECT_EQ(forward, expected);
    Names backward = qvtest::tab_walk(top, true);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, expected);
  }
};

TEST_F(ToolKeyboardTest, NotesPageInReadingOrder) {
  build<tools_daily::StickyNotes>();
  expect_order({"➕ ملاحظة جديدة", "افتح المحددة", "افتح الكل",
                "🕘 النسخ القديمة", "🗑 اللي اتمسح", "امسح المحددة",
                "🔍 دوّر:", "ملاحظات سريعة"});
}

TEST_F(ToolKeyboardTest, FocusTimerPageInReadingOrder) {
  build<tools_daily::Pomodoro>();
  expect_order({"شغل (دقيقة):", "راحة:", "راحة طويلة:", "▶ ابدأ", "↺ من الأول",
                "⏭ اللي بعده"});
}

TEST_F(ToolKeyboardTest, SiteBlockerPageInReadingOrder) {
  build<tools_daily::SiteBlocker>();
  expect_order({"فيسبوك", "إنستجرام", "تيكتوك", "يوتيوب", "إكس / تويتر",
                "سناب شات", "نتفليكس", "ريديت", "مواقع تانية (افصل بمسافة):",
                "🚫 اقفل", "✅ افتح كل المواقع", "المواقع المقفولة"});
}

TEST_F(ToolKeyboardTest, ConverterPageInReadingOrder) {
  build<tools_daily::Converter>();
  expect_order({"النوع:", "المبلغ", "من", "⇄ بدّل الوحدتين", "إلى"});
}

TEST_F(ToolKeyboardTest, LauncherPageInReadingOrder) {
  build<tools_daily::QuickLauncher>();
  expect_order({"الوضع:", "وضع جديد", "امسح الوضع", "➕ برنامج", "➕ فولدر",
                "➕ موقع", "شيل المحدد", "منفذ المهام بضغطة", "🚀 افتح الكل"});
}

TEST_F(ToolKeyboardTest, NoteWindowReachesItsPinAndColourWithoutAMouse) {
  auto& notes = build<tools_daily::StickyNotes>();
  notes.new_();
  settle();
  auto& win = notes.wins.begin()->second;
  expect_order_in(win.top, {"📌 فوق", "🎨 لون الملاحظة", ""});
  // Space on the focused pin unpins the note; on the colour button it
  // asks for a colour.
  tk::call({"focus", "-force", win.pin});
  settle();
  qvtest::press(win.top, "<space>");
  EXPECT_FALSE(win.pinned.get());
  dialogs_->colors = {std::string("#aabbcc")};
  tk::call({"focus", "-force", win.paint});
  settle();
  EXPECT_EQ(tk::call({"focus"}), win.paint.path());
  qvtest::press(win.top, "<space>");
  // Tk's button shows itself pressed for a moment before it acts.
  EXPECT_TRUE(qvtest::pump_until([&] { return dialogs_->colors.empty(); }));
  EXPECT_EQ(notes.notes[0]["color"], "#aabbcc");
}

TEST_F(ToolKeyboardTest, NotesListOpensWithEnterAndDeletesWithDelete) {
  auto& notes = build<tools_daily::StickyNotes>();
  notes.notes = helpers::Json::parse(
      R"([{"id": "a1", "text": "أول", "color": "#fef08a"},
          {"id": "b2", "text": "تاني", "color": "#fef08a"},
          {"id": "c3", "text": "تالت", "color": "#fef08a"}])");
  notes.refresh();
  tk::call({"focus", "-force", notes.lb});
  settle();
  // The arrows move the selection; Control+Home goes to the first row.
  qvtest::press(root_, "<Control-Home>");
  qvtest::press(root_, "<Down>");
  EXPECT_EQ(notes.lb.curselection(), std::vector<int>{1});
  qvtest::press(root_, "<Up>");
  EXPECT_EQ(notes.lb.curselection(), std::vector<int>{0});
  qvtest::press(root_, "<Down>");
  qvtest::press(root_, "<Return>");
  ASSERT_EQ(notes.wins.count("b2"), 1u);
  EXPECT_TRUE(notes.wins.at("b2").top.exists());

  // Delete asks first, as the button does: no keeps the note.
  tk::call({"focus", "-force", notes.lb});
  settle();
  notes.lb.selection_clear();
  notes.lb.selection_set(2);
  dialogs_->yes_no = {false, true};
  qvtest::press(root_, "<Delete>");
  EXPECT_EQ(notes.notes.size(), 3u);
  notes.lb.selection_clear();
  notes.lb.selection_set(2);
  qvtest::press(root_, "<Delete>");
  ASSERT_EQ(notes.notes.size(), 2u);
  EXPECT_EQ(notes.notes[1]["id"], "b2");
  EXPECT_EQ(dialogs_->asked.back(), "تأكيد|نمسح الملاحظة؟");
}

TEST_F(ToolKeyboardTest, DeletedNotesTableWorksWithArrowsEnterAndDelete) {
  auto& notes = build<tools_daily::StickyNotes>();
  notes.notes = helpers::Json::parse(
      R"([{"id": "a1", "text": "أول", "color": "#fef08a"},
          {"id": "b2", "text": "تاني", "color": "#fef08a"}])");
  notes.refresh();
  delete_all_and_show_deleted(notes);
  tk::Treeview tv = notes.deleted->tv;
  tk::call({"focus", "-force", tv});
  settle();
  // The newest first: "تاني"; the first arrow takes it, the next goes on.
  qvtest::press(root_, "<Down>");
  qvtest::press(root_, "<Down>");
  qvtest::press(root_, "<Up>");
  std::vector<std::string> rows = tv.get_children();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(tv.selection(), std::vector<std::string>{rows[0]});
  qvtest::press(root_, "<Return>");
  ASSERT_EQ(notes.notes.size(), 1u);
  EXPECT_EQ(notes.notes[0]["text"], "تاني");

  tk::call({"focus", "-force", tv});
  settle();
  qvtest::press(root_, "<Down>");
  ASSERT_EQ(tv.get_children().size(), 1u);
  dialogs_->yes_no = {true};
  qvtest::press(root_, "<Delete>");
  EXPECT_TRUE(tv.get_children().empty());
  EXPECT_EQ(dialogs_->asked.back(), "تأكيد|نمسحها خالص؟ مش هتقدر ترجّعها تاني.");
}

TEST_F(ToolKeyboardTest, LauncherListRemovesWithDelete) {
  auto& launcher = build<tools_daily::QuickLauncher>();
  launcher.data = helpers::Json::parse(
      R"({"الشغل": ["https://example.com", "/usr/bin/true"]})");
  launcher.refresh("الشغل");
  ASSERT_EQ(launcher.lb.size(), 2);
  tk::call({"focus", "-force", launcher.lb});
  settle();
  qvtest::press(root_, "<Control-Home>");
  qvtest::press(root_, "<Down>");
  EXPECT_EQ(launcher.lb.curselection(), std::vector<int>{1});
  qvtest::press(root_, "<Delete>");
  ASSERT_EQ(launcher.lb.size(), 1);
  EXPECT_NE(launcher.lb.get(0).find("https://example.com"), std::string::npos);
}

}  // namespace
