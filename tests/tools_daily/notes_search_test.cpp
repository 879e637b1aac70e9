// The search field above the notes list: rows filtered to the notes whose
// text holds what is typed, the way Arabic is read, and open and delete
// acting on the note a filtered row shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/page_fixture.h"
#include "tools_daily/sticky_notes.h"

namespace {

using helpers::Json;
using tools_daily::StickyNotes;

class NotesSearchTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    clear_page();
    tool_.reset();
    qvtest::PageTest::TearDown();
  }
  StickyNotes& start(const std::vector<std::string>& texts) {
    Json notes = Json::array();
    const char* colors[] = {"#fef08a", "#bbf7d0", "#bfdbfe"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      notes.push_back({{"id", "n" + std::to_string(i)},
                       {"text", texts[i]},
                       {"color", colors[i % 3]},
                       {"geo", "260x220"}});
    }
    std::filesystem::create_directories(data_dir());
    qvtest::write_file(data_dir() / "notes.json", helpers::dump_json(notes));
    clear_page();
    tool_ = std::make_unique<StickyNotes>();
    tool_->build(page_);
    settle();
    return *tool_;
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < tool_->lb.size(); ++i) out.push_back(tool_->lb.get(i));
    return out;
  }
  std::unique_ptr<StickyNotes> tool_;
};

TEST_F(NotesSearchTest, TheFieldFiltersRowsAsArabicIsRead) {
  StickyNotes& t = start({
      "قابلت أحمد",
      "رايح المدرسة",
      "مسافر إلى إسكندرية",
      "المُدرّس جه",
      "الميعاد 3:30",
      "Call Ahmed",
      "حاجات البيت\nعيش\nلبن وجبنة",
  });
  const struct {
    const char* typed;
    std::vector<std::string> rows;
  } cases[] = {
      {"احمد", {"قابلت أحمد"}},
      {"مدرسه", {"رايح المدرسة"}},
      {"الى", {"مسافر إلى إسكندرية"}},
      {"مدرس", {"رايح المدرسة", "المُدرّس جه"}},
      {"مُدرّس", {"رايح المدرسة", "المُدرّس جه"}},
      {"٣:٣٠", {"الميعاد 3:30"}},
      {"ahmed", {"Call Ahmed"}},
      {"جبنه", {"حاجات البيت"}},  // a word in the third line
      {"مش موجودة", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    t.search.set(c.typed);
    EXPECT_EQ(rows(), c.rows);
  }
  t.search.set("");
  EXPECT_EQ(rows().size(), 7u);
  t.search.set("   ");
  EXPECT_EQ(rows().size(), 7u);
}

TEST_F(NotesSearchTest, OpenAndDeleteActOnTheNoteTheFilteredRowShows) {
  StickyNotes& t = start({"شراء لبن", "ميعاد الدكتور", "لبن للقطة"});
  t.search.set("لبن");
  ASSERT_EQ(rows(), (std::vector<std::string>{"شراء لبن", "لبن للقطة"}));
  t.lb.selection_set(1);
  t.open_sel();
  ASSERT_EQ(t.wins.size(), 1u);
  EXPECT_EQ(t.wins.begin()->first, "n2");

  t.lb.selection_set(1);
  dialogs_->yes_no.push_back(true);
  t.delete_();
  ASSERT_EQ(t.notes.size(), 2u);
  EXPECT_EQ(t.notes[0]["text"], "شراء لبن");
  EXPECT_EQ(t.notes[1]["text"], "ميعاد الدكتور");
  EXPECT_EQ(rows(), (std::vector<std::string>{"شراء لبن"}));
  // Undo puts it back where it was, under the filter too.
  t.undo_delete();
  EXPECT_EQ(t.notes[2]["text"], "لبن للقطة");
  EXPECT_EQ(rows(), (std::vector<std::string>{"شراء لبن", "لبن للقطة"}));
  t.search.set("");
  EXPECT_EQ(rows().size(), 3u);
}

// The descendant of `w` of Tk class `cls`, first in creation order.
std::string find_class(const std::string& w, const std::string& cls) {
  for (const std::string& c : tk::call_list({"winfo", "children", w})) {
    if (tk::call({"winfo", "class", c}) == cls) return c;
    std::string deeper = find_class(c, cls);
    if (!deeper.empty()) return deeper;
  }
  return "";
}

TEST_F(NotesSearchTest, TypingInTheFieldFilters) {
  start({"Call Ahmed", "شراء لبن"});
  std::string entry = find_class(page_.path(), "TEntry");
  ASSERT_FALSE(entry.empty());
  tk::call({"focus", "-force", tk::Ref{entry}});
  settle();
  for (const char* key : {"a", "h"}) {
    tk::call(
        {"event", "generate", tk::Ref{entry}, "<KeyPress>", "-keysym", key});
  }
  settle();
  EXPECT_EQ(tool_->search.get(), "ah");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Call Ahmed"}));
}

TEST_F(NotesSearchTest, AChangedNoteIsFoundByItsNewText) {
  StickyNotes& t = start({"شراء لبن", "ميعاد"});
  t.search.set("دكتور");
  EXPECT_TRUE(rows().empty());
  t.notes[1]["text"] = "ميعاد الدكتور";
  t.save();
  EXPECT_EQ(rows(), (std::vector<std::string>{"ميعاد الدكتور"}));
  t.notes[1]["text"] = "ميعاد";
  t.save();
  EXPECT_TRUE(rows().empty());
}

}  // namespace
