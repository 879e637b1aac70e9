// A data file of records with one damaged record: the other records load
// and show, the file's bytes are copied aside whole before the first save,
// and the page says so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/page_fixture.h"
#include "tools_daily/quick_launcher.h"
#include "tools_daily/sticky_notes.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;

class DamagedRecordsTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    clear_page();
    notes_.reset();
    launcher_.reset();
    qvtest::PageTest::TearDown();
  }
  void holds(const std::string& name, const std::string& bytes) {
    clear_page();
    notes_.reset();
    launcher_.reset();
    fs::remove_all(dir_.path() / "Velmora");
    fs::create_directories(data_dir());
    qvtest::write_file(data_dir() / name, bytes);
  }
  // The labels on the page that say what `line` says.
  int lines_saying(const std::string& line) const {
    int n = 0;
    for (const tk::Widget& w : page_.children()) {
      if (tk::call({"winfo", "class", w}) == "TLabel" &&
          w.cget("text") == line) {
        ++n;
      }
    }
    return n;
  }

  std::unique_ptr<tools_daily::StickyNotes> notes_;
  std::unique_ptr<tools_daily::QuickLauncher> launcher_;
};

const char* const kOneNote =
    "⚠ ملاحظة في الملف كانت بايظة ومتقريتش زي ما هي، والباقي اتفتح عادي.";

TEST_F(DamagedRecordsTest, OneDamagedNoteCostsThatNoteAlone) {
  const struct {
    const char* what;
    std::string bytes;
    // The rows the list shows.
    std::vector<std::string> rows;
    const char* says;
  } cases[] = {
      {"a lone surrogate beside valid notes",
       "[\r\n {\r\n  \"id\": \"a1\",\r\n  \"text\": \"شراء لبن\",\r\n  "
       "\"color\": \"#fef08a\"\r\n },\r\n {\r\n  \"id\": \"b2\",\r\n  "
       "\"text\": \"x\\ud800y\",\r\n  \"color\": \"#bbf7d0\"\r\n },\r\n {\r\n "
       " \"id\": \"c3\",\r\n  \"text\": \"ميعاد الدكتور\",\r\n  \"color\": "
       "\"#bfdbfe\"\r\n }\r\n]",
       {"شراء لبن", "x\xEF\xBF\xBDy", "ميعاد الدكتور"},
       kOneNote},
      {"a record missing its text",
       R"([{"id": "a1", "text": "شراء لبن", "color": "#fef08a"},)"
       R"( {"id": "b2", "color": "#bbf7d0"},)"
       R"( {"id": "c3", "text": "ميعاد الدكتور", "color": "#bfdbfe"}])",
       {"شراء لبن", "(فاضية)", "ميعاد الدكتور"},
       kOneNote},
      {"a bad escape in the middle of the array",
       R"([{"id": "a1", "text": "شراء لبن", "color": "#fef08a"},)"
       R"( {"id": "b2", "text": "c:\users", "color": "#bbf7d0"},)"
       R"( {"id": "c3", "text": "ميعاد الدكتور", "color": "#bfdbfe"}])",
       {"شراء لبن", "ميعاد الدكتور"},
       kOneNote},
      {"three bad records, one mended and repaired",
       R"([{"id": "a1", "text": "\q"}, {"id": "c3", "text": "ميعاد",)"
       R"( "color": "#bfdbfe"}, {"id": "d4", "text": "\ud800", "color": "x"},)"
       R"( {"id": "e5", "text": "\ud800", "color": "#fecaca"}])",
       {"ميعاد", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
       "⚠ 3 ملاحظات في الملف كانوا بايظين ومتقروش زي ما هما، والباقي اتفتح "
       "عادي."},
  };
  const fs::path file = data_dir() / "notes.json";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    holds("notes.json", c.bytes);
    notes_ = std::make_unique<tools_daily::StickyNotes>();
    notes_->build(page_);
    settle();
    std::vector<std::string> rows;
    for (int i = 0; i < notes_->lb.size(); ++i)
      rows.push_back(notes_->lb.get(i));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(qvtest::read_file(file), c.bytes);  // loading touches nothing
    const std::string before = std::string(c.says) +
                               " الملف زي ما هو هيتحفظ منه نسخة جنبه قبل أول "
                               "حفظ.";
    EXPECT_EQ(notes_->data_file.damage_notice(), before);
    EXPECT_EQ(lines_saying(before), 1);

    notes_->new_();
    notes_->new_();
    settle();
    EXPECT_EQ(qvtest::read_file(data_dir() / "notes.json.bad"), c.bytes);
    EXPECT_FALSE(fs::exists(data_dir() / "notes.json.bad.1"));
    const std::string after =
        std::string(c.says) +
        " الملف زي ما كان محفوظ جنبه باسم notes.json.bad.";
    EXPECT_EQ(notes_->data_file.damage_notice(), after);
    EXPECT_EQ(lines_saying(after), 1);
    EXPECT_EQ(lines_saying(before), 0);
    EXPECT_EQ(notes_->data_file.notice(), "");  // the saves worked

    // The next start reads the file it wrote, whole, and says nothing.
    clear_page();
    notes_ = std::make_unique<tools_daily::StickyNotes>();
    notes_->build(page_);
    EXPECT_EQ(notes_->notes.size(), c.rows.size() + 2);
    EXPECT_EQ(notes_->data_file.damage_notice(), "");
  }
}

TEST_F(DamagedRecordsTest, OneDamagedProfileCostsThatProfileAlone) {
  const std::string bytes =
      R"({"الشغل": ["https://a.example/"], "اللعب": ["\q"], )"
      R"("المذاكرة": ["https://b.example/"]})";
  holds("launcher.json", bytes);
  launcher_ = std::make_unique<tools_daily::QuickLauncher>();
  launcher_->build(page_);
  settle();
  EXPECT_EQ(launcher_->data,
            Json::parse(R"({"الشغل": ["https://a.example/"],)"
                        R"( "المذاكرة": ["https://b.example/"]})"));
  EXPECT_EQ(launcher_->data_file.damage_notice(),
            "⚠ وضع في الملف كان بايظ ومتقريش، والباقي اتفتح عادي. الملف زي ما "
            "هو هيتحفظ منه نسخة جنبه قبل أول حفظ.");
  launcher_->add("https://c.example/");
  EXPECT_EQ(qvtest::read_file(data_dir() / "launcher.json.bad"), bytes);
}

}  // namespace
