// Dated copies of notes.json: one a day, the newest 14 kept, listed with
// their dates and numbers of notes, one note or a whole copy restored, and
// a whole restore undone from the copy made before it.
#include "tools_daily/notes_copies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/page_fixture.h"
#include "tools_daily/notes_copies_window.h"
#include "tools_daily/sticky_notes.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::NotesCopies;
using tools_daily::StickyNotes;

class NotesCopiesTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    clear_page();
    tool_.reset();
    qvtest::PageTest::TearDown();
  }
  StickyNotes& start(const std::string& day) {
    clear_page();
    tool_ = std::make_unique<StickyNotes>();
    tool_->today = [day] { return day; };
    tool_->build(page_);
    settle();
    return *tool_;
  }
  fs::path copies_dir() const { return data_dir() / "notes_copies"; }
  std::vector<std::string> copy_files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(copies_dir(), ec)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::optional<std::string> notes_bytes() const {
    return qvtest::read_file(data_dir() / "notes.json");
  }
  Json texts(const Json& notes) const {
    Json out = Json::array();
    for (const Json& n : notes) out.push_back(n["text"]);
    return out;
  }
  std::unique_ptr<StickyNotes> tool_;
};

std::string day_of_january(int d) {
  char out[16];
  std::snprintf(out, sizeof out, "2027-01-%02d", d);
  return out;
}

TEST_F(NotesCopiesTest, TheFirstStartOfADayKeepsTheFileAsItWas) {
  // Nothing to copy yet.
  StickyNotes& first = start("2027-01-01");
  EXPECT_TRUE(copy_files().empty());
  first.new_();
  first.notes[0]["text"] = "شراء لبن";
  first.save();
  const std::string yesterday = *notes_bytes();

  StickyNotes& t = start("2027-01-02");
  EXPECT_EQ(copy_files(), (std::vector<std::string>{"2027-01-02.json"}));
  EXPECT_EQ(qvtest::read_file(copies_dir() / "2027-01-02.json"), yesterday);
  t.notes[0]["text"] = "شراء لبن وعيش";
  t.save();
  // Later that day: no second copy, and the copy is still the morning's.
  start("2027-01-02");
  EXPECT_EQ(copy_files().size(), 1u);
  EXPECT_EQ(qvtest::read_file(copies_dir() / "2027-01-02.json"), yesterday);
  EXPECT_FALSE(fs::exists(data_dir() / "notes_trash.json"));
}

TEST_F(NotesCopiesTest, FifteenDaysKeepFourteen) {
  for (int d = 1; d <= 16; ++d) {
    StickyNotes& t = start(day_of_january(d));
    t.new_();
  }
  std::vector<std::string> files = copy_files();
  ASSERT_EQ(files.size(), 14u);
  EXPECT_EQ(files.front(), "2027-01-03.json");
  EXPECT_EQ(files.back(), "2027-01-16.json");
  // The copy of a day holds the notes of the day before.
  EXPECT_EQ(NotesCopies::read({"2027-01-16", copies_dir() / "2027-01-16.json"})
                .size(),
            15u);
}

TEST_F(NotesCopiesTest, TheWindowListsCopiesAndRestoresOneNote) {
  StickyNotes& a = start("2027-01-01");
  a.new_();
  a.notes[0]["text"] = "ميعاد الدكتور\nالساعة ٥";
  a.new_();
  a.notes[1]["text"] = "شراء لبن";
  a.save();
  StickyNotes& t = start("2027-01-02");
  // The user then changes the first note and deletes the second.
  t.notes[0]["text"] = "ميعاد اتلغى";
  t.notes.erase(1);
  t.save();

  t.show_copies();
  settle();
  tools_daily::NotesCopiesWindow& w = *t.copies_window;
  ASSERT_TRUE(w.is_open());
  std::vector<std::string> rows = w.tv.get_children();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(w.tv.set(rows[0], "day"), "2027-01-02");
  EXPECT_EQ(w.tv.set(rows[0], "count"), "2");
  w.choose(0);
  ASSERT_EQ(w.notes_lb.size(), 2);
  EXPECT_EQ(w.notes_lb.get(0), "ميعاد الدكتور");
  EXPECT_EQ(w.notes_lb.get(1), "شراء لبن");

  w.notes_lb.selection_set(0);
  w.restore_note_sel();
  // Added at the end; its id was taken by the changed note, so it has a
  // fresh one.
  ASSERT_EQ(t.notes.size(), 2u);
  EXPECT_EQ(t.notes[1]["text"], "ميعاد الدكتور\nالساعة ٥");
  EXPECT_NE(t.notes[1]["id"], t.notes[0]["id"]);
  EXPECT_EQ(Json::parse(*notes_bytes()).size(), 2u);
}

TEST_F(NotesCopiesTest, AWholeRestoreCanBeUndone) {
  StickyNotes& a = start("2027-01-01");
  for (const char* text : {"أول", "تاني"}) {
    a.new_();
    a.notes.back()["text"] = text;
  }
  a.save();
  StickyNotes& t = start("2027-01-02");
  t.new_();
  t.notes.back()["text"] = "تالت";
  t.notes[0]["text"] = "أول متعدلة";
  t.save();
  t.open(t.notes[0]["id"]);
  const Json now_texts = texts(t.notes);

  t.now = [] { return std::time_t{1798884000}; };
  t.show_copies();
  tools_daily::NotesCopiesWindow& w = *t.copies_window;
  w.choose(0);
  dialogs_->yes_no.push_back(false);
  w.restore_all_sel();
  EXPECT_EQ(texts(t.notes), now_texts);  // "no" changes nothing

  dialogs_->yes_no.push_back(true);
  w.restore_all_sel();
  EXPECT_EQ(texts(t.notes), Json::parse(R"(["أول", "تاني"])"));
  EXPECT_EQ(texts(Json::parse(*notes_bytes())),
            Json::parse(R"(["أول", "تاني"])"));
  EXPECT_TRUE(t.wins.empty());
  // The notes of before the restore are one more copy, listed first.
  std::vector<std::string> rows = w.tv.get_children();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(w.tv.set(rows[0], "count"), "3");
  w.choose(0);
  dialogs_->yes_no.push_back(true);
  w.restore_all_sel();
  EXPECT_EQ(texts(t.notes), now_texts);
}

TEST_F(NotesCopiesTest, AFailedCopyIsSaidOnThePageAndNotesStayUsable) {
  StickyNotes& a = start("2027-01-01");
  a.new_();
  fs::create_directories(copies_dir() / "2027-01-02.json.tmp" / "x");
  StickyNotes& t = start("2027-01-02");
  EXPECT_FALSE(t.copies.notice().empty());
  t.new_();
  EXPECT_EQ(t.notes.size(), 2u);
  fs::remove_all(copies_dir() / "2027-01-02.json.tmp");
  t.keep_daily_copy();
  EXPECT_EQ(t.copies.notice(), "");
  EXPECT_TRUE(fs::exists(copies_dir() / "2027-01-02.json"));
}

}  // namespace
