// Every control of the five tools as a screen reader meets it through the
// accessibility tree: its role and logical name, page by page, with the
// rows of the lists and tables, the state of check boxes and the value of
// selectors.
#include <gtest/gtest.h>

#include "access_page_fixture.h"

namespace {

using qvtest::Node;
using qvtest::Role;
using Rows = std::vector<std::pair<Role, std::string>>;

class ToolPagesAccessTest : public qvtest::AccessPageTest {
 protected:
  static Rows rows_of(const tk::Widget& w) {
    return qvtest::page_rows(tk::access::node_of(w));
  }
};

TEST_F(ToolPagesAccessTest, NotesPageAndNoteWindow) {
  auto& notes = build<tools_daily::StickyNotes>();
  notes.new_();
  settle();
  const Rows page = {
      {Role::kLabel, "ملاحظات سريعة"},
      {Role::kLabel,
       "ملاحظات صغيرة تفضل فوق الشاشة وإنت شغال، وبتتحفظ لوحدها."},
      {Role::kButton, "➕ ملاحظة جديدة"},
      {Role::kButton, "افتح المحددة"},
      {Role::kButton, "افتح الكل"},
      {Role::kButton, "امسح المحددة"},
      {Role::kButton, "🗑 اللي اتمسح"},
      {Role::kButton, "🕘 النسخ القديمة"},
      {Role::kLabel, "اتمسحت الملاحظة."},
      {Role::kButton, "↩ رجّعها"},
      {Role::kLabel, "🔍 دوّر:"},
      {Role::kEdit, "🔍 دوّر:"},
      {Role::kList, "ملاحظات سريعة"},
      {Role::kListItem, "(فاضية)"},
  };
  EXPECT_EQ(rows_of(page_), page);

  ASSERT_EQ(notes.wins.size(), 1u);
  const auto& win = notes.wins.begin()->second;
  const Rows window = {
      {Role::kCheckBox, "📌 فوق"},
      {Role::kButton, "🎨 لون الملاحظة"},
      {Role::kLabel, ""},  // the line that says a save failed
      {Role::kEdit, ""},
  };
  EXPECT_EQ(rows_of(win.top), window);
  Node* pin = tk::access::node_of(win.pin);
  EXPECT_TRUE(pin->has(tk::access::kChecked));
  EXPECT_EQ(pin->value(), "1");
}

TEST_F(ToolPagesAccessTest, DeletedNotesTableRowsAreSelectableItems) {
  auto& notes = build<tools_daily::StickyNotes>();
  notes.new_();
  notes.new_();
  settle();
  notes.notes[0]["text"] = "شراء [خبز]\nوجبنة";
  notes.refresh();
  delete_all_and_show_deleted(notes);
  Node* table = tk::access::node_of(notes.deleted->tv);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), Role::kList);
  const auto& rows = table->children();
  ASSERT_EQ(rows.size(), 2u);
  // Newest first, the cells from the rightmost column; the colour's name
  // and the time sit after the note's first line.
  std::vector<std::string> names;
  for (Node* r : rows) {
    EXPECT_EQ(r->role(), Role::kListItem);
    EXPECT_TRUE(r->has(tk::access::kSelectable));
    EXPECT_FALSE(r->has(tk::access::kSelected));
    names.push_back(r->name());
  }
  EXPECT_EQ(names[0].rfind("(فاضية)، ", 0), 0u) << names[0];
  EXPECT_EQ(names[1].rfind("شراء [خبز]، ", 0), 0u) << names[1];
  EXPECT_EQ(table->value(), "");

  int selects = 0;
  notes.deleted->tv.bind("<<TreeviewSelect>>",
                         [&selects](tk::Event&) { ++selects; });
  ASSERT_TRUE(rows[1]->do_action(tk::access::kSelect));
  settle();
  EXPECT_TRUE(rows[1]->has(tk::access::kSelected));
  EXPECT_FALSE(rows[0]->has(tk::access::kSelected));
  EXPECT_EQ(table->value(), names[1]);
  EXPECT_EQ(selects, 1);
  tk::access::Bounds b = rows[1]->bounds();
  EXPECT_GT(b.height, 0);
  EXPECT_GT(b.y, rows[0]->bounds().y);
}

TEST_F(ToolPagesAccessTest, FocusTimerPageAndItsChart) {
  auto& timer = build<tools_daily::Pomodoro>();
  const Rows page = {
      {Role::kLabel, "تايمر المذاكرة والشغل"},
      {Role::kLabel,
       "طريقة بومودورو: 25 دقيقة تركيز و5 دقايق راحة، وكل 4 جلسات راحة "
       "طويلة. بتزوّد التركيز جدًا."},
      {Role::kLabel, "شغل (دقيقة):"},
      {Role::kEdit, "شغل (دقيقة):"},
      {Role::kLabel, "راحة:"},
      {Role::kEdit, "راحة:"},
      {Role::kLabel, "راحة طويلة:"},
      {Role::kEdit, "راحة طويلة:"},
      {Role::kLabel, "جاهز"},
      {Role::kLabel, "25:00"},
      {Role::kButton, "▶ ابدأ"},
      {Role::kButton, "↺ من الأول"},
      {Role::kButton, "⏭ اللي بعده"},
      {Role::kLabel, "جلسات النهارده: 0 🍅 (0 دقيقة تركيز)"},
      {Role::kGroup, "الأسبوع ده: 0 دقيقة تركيز، واللي قبله: 0"},
  };
  EXPECT_EQ(rows_of(page_), page);
  EXPECT_EQ(qvtest::named_node(Role::kEdit, "شغل (دقيقة):")->value(), "25");

  // The chart tells its bars day by day, oldest first, today last.
  tools_daily::ChartModel m = tools_daily::chart_model(
      helpers::Json::parse(R"({"2027-01-01": 3, "2027-01-02": 1})"),
      "2027-01-02", 25);
  timer.chart.draw(m);
  Node* chart = tk::access::node_of(timer.chart.canvas);
  EXPECT_EQ(chart->name(), "الأسبوع ده: 25 دقيقة تركيز، واللي قبله: 75");
  std::string d = chart->description();
  EXPECT_EQ(d.rfind("حد 2026-12-20: 0، ", 0), 0u) << d;
  EXPECT_NE(d.find("، جمعة 2027-01-01: 3، سبت 2027-01-02: 1"),
            std::string::npos)
      << d;
  EXPECT_EQ(d.substr(d.size() - std::string("سبت 2027-01-02: 1").size()),
            "سبت 2027-01-02: 1");
}

TEST_F(ToolPagesAccessTest, SiteBlockerPageWithItsCheckBoxes) {
  auto& blocker = build<tools_daily::SiteBlocker>();
  Rows page = rows_of(page_);
  ASSERT_GE(page.size(), 2u);
  page.erase(page.begin(), page.begin() + 2);  // title and description
  const Rows expected = {
      {Role::kCheckBox, "فيسبوك"},
      {Role::kCheckBox, "إنستجرام"},
      {Role::kCheckBox, "تيكتوك"},
      {Role::kCheckBox, "يوتيوب"},
      {Role::kCheckBox, "إكس / تويتر"},
      {Role::kCheckBox, "سناب شات"},
      {Role::kCheckBox, "نتفليكس"},
      {Role::kCheckBox, "ريديت"},
      {Role::kLabel, "مواقع تانية (افصل بمسافة):"},
      {Role::kEdit, "مواقع تانية (افصل بمسافة):"},
      {Role::kButton, "🚫 اقفل"},
      {Role::kButton, "✅ افتح كل المواقع"},
      {Role::kEdit, "المواقع المقفولة"},
      {Role::kLabel, "لو موقع لسه فاتح: اقفل المتصفح وافتحه تاني."},
  };
  EXPECT_EQ(page, expected);
  // A check box reads its state, and toggling it is heard as the user's.
  Node* first = qvtest::named_node(Role::kCheckBox, "فيسبوك");
  ASSERT_NE(first, nullptr);
  bool was = blocker.checks[0].second.get();
  EXPECT_EQ(first->has(tk::access::kChecked), was);
  EXPECT_EQ(first->value(), was ? "1" : "0");
  ASSERT_TRUE(first->do_action(tk::access::kToggle));
  EXPECT_EQ(blocker.checks[0].second.get(), !was);
  EXPECT_EQ(first->has(tk::access::kChecked), !was);
}

TEST_F(ToolPagesAccessTest, ConverterPageWithItsSelectorsValues) {
  auto& conv = build<tools_daily::Converter>();
  Rows page = rows_of(page_);
  ASSERT_GE(page.size(), 2u);
  page.erase(page.begin(), page.begin() + 2);
  ASSERT_GE(page.size(), 7u);
  page.resize(7);  // the result and the note below change with the rates
  const Rows expected = {
      {Role::kLabel, "النوع:"},
      {Role::kComboBox, "النوع:"},
      {Role::kEdit, "المبلغ"},
      {Role::kComboBox, "من"},
      {Role::kButton, "⇄ بدّل الوحدتين"},
      {Role::kComboBox, "إلى"},
      {Role::kLabel, conv.result.cget("text")},
  };
  EXPECT_EQ(page, expected);
  // A selector's value is the unit it shows, as the program set it.
  Node* kind = tk::access::node_of(conv.kind_sel);
  EXPECT_EQ(kind->value(), conv.kind_sel.get());
  EXPECT_FALSE(kind->value().empty());
  EXPECT_TRUE(kind->has(tk::access::kReadOnly));
  EXPECT_EQ(tk::access::node_of(conv.from_sel)->value(), conv.from_sel.get());
  EXPECT_EQ(qvtest::named_node(Role::kEdit, "المبلغ")->value(), "100");
}

TEST_F(ToolPagesAccessTest, LauncherPageWithItsList) {
  auto& launcher = build<tools_daily::QuickLauncher>();
  Rows page = rows_of(page_);
  ASSERT_GE(page.size(), 2u);
  page.erase(page.begin(), page.begin() + 2);
  const Rows expected = {
      {Role::kLabel, "الوضع:"},
      {Role::kComboBox, "الوضع:"},
      {Role::kButton, "وضع جديد"},
      {Role::kButton, "امسح الوضع"},
      {Role::kButton, "➕ برنامج"},
      {Role::kButton, "➕ فولدر"},
      {Role::kButton, "➕ موقع"},
      {Role::kButton, "شيل المحدد"},
      {Role::kList, "منفذ المهام بضغطة"},
      {Role::kButton, "🚀 افتح الكل"},
      {Role::kLabel, ""},  // the line saying what was opened
  };
  EXPECT_EQ(page, expected);
  EXPECT_EQ(tk::access::node_of(launcher.sel)->value(), launcher.sel.get());
}

}  // namespace
