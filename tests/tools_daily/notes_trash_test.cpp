// Deleted notes: kept in notes_trash.json for 30 days, brought back at
// once by the page's undo offer or later from the list of deleted notes,
// or removed for good; notes.json itself keeps its layout.
#include "tools_daily/notes_trash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/page_fixture.h"
#include "tools_daily/deleted_notes.h"
#include "tools_daily/sticky_notes.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::NotesTrash;
using tools_daily::StickyNotes;

// 2027-01-02 10:00:00 UTC.
constexpr std::time_t kNow = 1798884000;
constexpr std::time_t kDay = 86400;

const char* const kThreeNotes =
    "[\r\n {\r\n  \"id\": \"a1\",\r\n  \"text\": \"شراء لبن\",\r\n  "
    "\"color\": \"#fef08a\",\r\n  \"geo\": \"260x220\"\r\n },\r\n {\r\n  "
    "\"id\": \"b2\",\r\n  \"text\": \"ميعاد الدكتور\\nالساعة ٥\",\r\n  "
    "\"color\": \"#bbf7d0\",\r\n  \"geo\": \"260x220\"\r\n },\r\n {\r\n  "
    "\"id\": \"c3\",\r\n  \"text\": \"كلّم ماما\",\r\n  \"color\": "
    "\"#bfdbfe\",\r\n  \"geo\": \"260x220\"\r\n }\r\n]";

class NotesTrashTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    clear_page();
    tool_.reset();
    qvtest::PageTest::TearDown();
  }
  StickyNotes& start(std::time_t now = kNow) {
    clear_page();
    tool_ = std::make_unique<StickyNotes>();
    tool_->now = [now] { return now; };
    tool_->build(page_);
    settle();
    return *tool_;
  }
  void holds(const std::string& name, const std::string& bytes) const {
    fs::create_directories(data_dir());
    qvtest::write_file(data_dir() / name, bytes);
  }
  std::optional<std::string> bytes(const std::string& name) const {
    return qvtest::read_file(data_dir() / name);
  }
  Json trash_file() const {
    auto b = bytes("notes_trash.json");
    return b ? Json::parse(*b) : Json();
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < tool_->lb.size(); ++i) out.push_back(tool_->lb.get(i));
    return out;
  }
  void delete_row(int i) const {
    tool_->lb.selection_clear();
    tool_->lb.selection_set(i);
    dialogs_->yes_no.push_back(true);
    tool_->delete_();
  }
  bool undo_shown() const {
    return tk::call({"winfo", "ismapped", tool_->undo_bar}) == "1";
  }

  std::unique_ptr<StickyNotes> tool_;
};

TEST_F(NotesTrashTest, DeleteThenUndoPutsTheNoteBackWhereItWas) {
  holds("notes.json", kThreeNotes);
  StickyNotes& t = start();
  EXPECT_FALSE(undo_shown());
  delete_row(1);
  settle();
  EXPECT_EQ(rows(), (std::vector<std::string>{"شراء لبن", "كلّم ماما"}));
  EXPECT_TRUE(undo_shown());
  Json kept = trash_file();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["deleted"], "2027-01-02T10:00:00Z");
  EXPECT_EQ(kept[0]["note"], Json::parse(kThreeNotes)[1]);

  t.undo_delete();
  settle();
  EXPECT_FALSE(undo_shown());
  EXPECT_EQ(rows(), (std::vector<std::string>{"شراء لبن", "ميعاد الدكتور",
                                              "كلّم ماما"}));
  // notes.json is byte for byte what it was; the trash is empty again.
  EXPECT_EQ(bytes("notes.json"), kThreeNotes);
  EXPECT_EQ(bytes("notes_trash.json"), "[]");
  // A second undo has nothing to bring back.
  t.undo_delete();
  EXPECT_EQ(t.notes.size(), 3u);
}

TEST_F(NotesTrashTest, TheUndoOfferGoesWithItsTimeAndANewDeletion) {
  holds("notes.json", kThreeNotes);
  StickyNotes& t = start();
  delete_row(0);
  t.hide_undo();  // as the offer's time running out does
  EXPECT_FALSE(undo_shown());
  t.undo_delete();
  EXPECT_EQ(t.notes.size(), 2u);
  // Two deletions: undo brings back the last.
  delete_row(0);
  delete_row(0);
  t.undo_delete();
  EXPECT_EQ(rows(), (std::vector<std::string>{"كلّم ماما"}));
  EXPECT_EQ(t.trash.size(), 2u);
}

TEST_F(NotesTrashTest, DeleteRestartAndRestoreFromTheDeletedList) {
  holds("notes.json", kThreeNotes);
  start(kNow - 2 * kDay);
  delete_row(0);
  start(kNow - kDay);
  delete_row(1);
  // The program closes and starts again.
  new_root();
  StickyNotes& t = start();
  EXPECT_EQ(rows(), (std::vector<std::string>{"ميعاد الدكتور"}));
  t.show_deleted();
  settle();
  tools_daily::DeletedNotes& d = *t.deleted;
  ASSERT_TRUE(d.is_open());
  // Newest first: first line, colour, when deleted.
  std::vector<std::string> ids = d.tv.get_children();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(d.tv.set(ids[0], "text"), "كلّم ماما");
  EXPECT_EQ(d.tv.set(ids[0], "color"), "أزرق");
  EXPECT_EQ(d.tv.set(ids[0], "when"),
            tools_daily::DeletedNotes::when_text(kNow - kDay));
  EXPECT_EQ(d.tv.set(ids[1], "text"), "شراء لبن");
  EXPECT_EQ(d.tv.set(ids[1], "color"), "أصفر");

  d.select_row(1);
  d.restore_sel();
  settle();
  // To the end of the list, as it was.
  EXPECT_EQ(rows(), (std::vector<std::string>{"ميعاد الدكتور", "شراء لبن"}));
  EXPECT_EQ(t.notes[1], Json::parse(kThreeNotes)[0]);
  EXPECT_EQ(Json::parse(*bytes("notes.json"))[1], Json::parse(kThreeNotes)[0]);
  ASSERT_EQ(trash_file().size(), 1u);
  EXPECT_EQ(trash_file()[0]["note"]["id"], "c3");
  ASSERT_EQ(d.tv.get_children().size(), 1u);

  // Removed for good after a question; "no" keeps it.
  d.select_row(0);
  dialogs_->yes_no.push_back(false);
  d.remove_sel();
  EXPECT_EQ(trash_file().size(), 1u);
  dialogs_->yes_no.push_back(true);
  d.remove_sel();
  EXPECT_EQ(bytes("notes_trash.json"), "[]");
  EXPECT_TRUE(d.tv.get_children().empty());
  EXPECT_EQ(t.notes.size(), 2u);
}

TEST_F(NotesTrashTest, ANoteDeletedMoreThanThirtyDaysAgoIsGone) {
  holds("notes.json", "[]");
  auto entry = [](std::time_t when, const char* id) {
    return Json{{"deleted", NotesTrash::utc_text(when)},
                {"note", {{"id", id}, {"text", id}, {"color", "#fef08a"}}}};
  };
  holds("notes_trash.json",
        helpers::dump_json(Json::array({entry(kNow - 31 * kDay, "old"),
                                        entry(kNow - 30 * kDay, "edge"),
                                        entry(kNow - 29 * kDay, "young")})));
  StickyNotes& t = start();
  ASSERT_EQ(t.trash.size(), 2u);
  EXPECT_EQ(t.trash.entries()[0]["note"]["id"], "edge");
  // The file no longer holds it either.
  ASSERT_EQ(trash_file().size(), 2u);
  EXPECT_EQ(trash_file()[1]["note"]["id"], "young");
}

TEST_F(NotesTrashTest, TheDeletedListSurvivesADamagedFile) {
  holds("notes.json", "[]");
  const std::string damaged =
      R"([{"deleted": "2027-01-01T09:00:00Z", "note": {"id": "a1", )"
      R"("text": "c:\users", "color": "#fef08a"}}, {"deleted": )"
      R"("2027-01-01T10:00:00Z", "note": {"id": "b2", "text": "سليمة", )"
      R"("color": "#bbf7d0"}}, {"deleted": "yesterday", "note": {}}])";
  holds("notes_trash.json", damaged);
  StickyNotes& t = start();
  ASSERT_EQ(t.trash.size(), 1u);
  EXPECT_EQ(t.trash.entries()[0]["note"]["text"], "سليمة");
  // The damaged bytes were kept aside before the file was written again.
  EXPECT_EQ(bytes("notes_trash.json.bad"), damaged);
  EXPECT_EQ(trash_file().size(), 1u);
  t.restore_deleted(0);
  EXPECT_EQ(t.notes[0]["text"], "سليمة");
}

TEST_F(NotesTrashTest, WhenTheTrashCannotBeWrittenTheNoteStays) {
  holds("notes.json", kThreeNotes);
  StickyNotes& t = start();
  fs::create_directories(data_dir() / "notes_trash.json.tmp" / "x");
  EXPECT_ANY_THROW(delete_row(0));
  EXPECT_EQ(t.notes.size(), 3u);
  EXPECT_EQ(bytes("notes.json"), kThreeNotes);
  EXPECT_EQ(t.trash.size(), 0u);
  EXPECT_FALSE(t.trash.data_file.notice().empty());
  fs::remove_all(data_dir() / "notes_trash.json.tmp");
  delete_row(0);
  EXPECT_EQ(t.notes.size(), 2u);
  EXPECT_EQ(t.trash.data_file.notice(), "");
}

TEST(NotesTrashTime, UtcTextRoundTrips) {
  const struct {
    const char* text;
    std::optional<std::time_t> t;
  } cases[] = {
      {"2027-01-02T10:00:00Z", kNow},
      {"1970-01-01T00:00:00Z", 0},
      {"2024-02-29T23:59:59Z", 1709251199},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2027-01-02 10:00:00Z", std::nullopt},
      {"2027-01-02T24:00:00Z", std::nullopt},
      {"2027-1-02T10:00:00Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NotesTrash::parse_utc(c.text), c.t);
    if (c.t) {
      EXPECT_EQ(NotesTrash::utc_text(*c.t), c.text);
    }
  }
}

}  // namespace
