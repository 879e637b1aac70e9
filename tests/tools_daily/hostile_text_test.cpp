// Text built to crash the bidi library, reaching the tools the ways a user
// brings it: a note kept in notes.json opened from the list, the same text
// pasted into a new note, a QuickLauncher profile of that name in
// launcher.json at start. Each tool starts and shows it, and keeps the
// text exactly as it came.
#include <gtest/gtest.h>

#include <string>

#include "helpers/store/json_store.h"
#include "support/page_fixture.h"
#include "toolkit/edit/field.h"
#include "tools_daily/quick_launcher.h"
#include "tools_daily/sticky_notes.h"

namespace {

using helpers::Json;

// U+202A...U+202E, U+2066...U+2069, U+200E, U+200F, U+061C: every explicit
// bidi control and mark, 109 times over.
std::string controls_x109() {
  const std::string twelve =
      "\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u200E\u200F"
      "\u061C";
  std::string out;
  for (int i = 0; i < 109; ++i) out += twelve;
  return out;
}

class HostileTextTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    clear_page();
    notes_.reset();
    launcher_.reset();
    qvtest::PageTest::TearDown();
  }
  void plant(const std::string& name, const Json& content) const {
    std::filesystem::create_directories(data_dir());
    qvtest::write_file(data_dir() / name, content.dump());
  }
  Json stored(const std::string& name) const {
    auto bytes = qvtest::read_file(data_dir() / name);
    return bytes ? Json::parse(*bytes) : Json();
  }
  bool page_shown() const {
    return tk::call({"winfo", "ismapped", page_}) == "1";
  }

  std::unique_ptr<tools_daily::StickyNotes> notes_;
  std::unique_ptr<tools_daily::QuickLauncher> launcher_;
};

TEST_F(HostileTextTest, ANoteOfBidiControlsOpensAndKeepsItsText) {
  const std::string text = controls_x109();
  // Alone, and inside Arabic words on a second line.
  const std::string two_lines = "مبروك " + text + " abc\n" + text + " عيلة";
  plant(
      "notes.json",
      Json::array({{{"id", "a1"}, {"text", text}, {"color", "#fef08a"}},
                   {{"id", "b2"}, {"text", two_lines}, {"color", "#bbf7d0"}}}));
  notes_ = std::make_unique<tools_daily::StickyNotes>();
  notes_->build(page_);
  settle();
  ASSERT_EQ(notes_->lb.size(), 2);
  for (int row : {0, 1}) {
    notes_->lb.selection_clear();
    notes_->lb.selection_set(row);
    notes_->open_sel();
    settle();
  }
  ASSERT_EQ(notes_->wins.size(), 2u);
  EXPECT_EQ(tk::edit::field_of(notes_->wins.at("a1").text)->text(), text);
  EXPECT_EQ(tk::edit::field_of(notes_->wins.at("b2").text)->text(), two_lines);
  EXPECT_TRUE(page_shown());
  EXPECT_EQ(stored("notes.json")[0]["text"], text);
  EXPECT_EQ(stored("notes.json")[1]["text"], two_lines);
}

TEST_F(HostileTextTest, BidiControlsPastedIntoANoteAreStoredExactly) {
  notes_ = std::make_unique<tools_daily::StickyNotes>();
  notes_->build(page_);
  settle();
  notes_->new_();
  settle();
  auto& w = notes_->wins.at(notes_->notes[0]["id"]);
  const std::string text = controls_x109();
  tk::call({"clipboard", "clear"});
  tk::call({"clipboard", "append", "--", text});
  w.text.event_generate("<<Paste>>");
  settle();
  EXPECT_EQ(tk::edit::field_of(w.text)->text(), text);
  EXPECT_EQ(stored("notes.json")[0]["text"], text);
  // A second paste lands after the first.
  w.text.event_generate("<<Paste>>");
  settle();
  EXPECT_EQ(stored("notes.json")[0]["text"], text + text);
}

TEST_F(HostileTextTest, AProfileNamedInBidiControlsStartsTheLauncher) {
  const std::string name = controls_x109();
  plant("launcher.json", Json{{name, Json::array({"https://a.example/"})},
                              {"الشغل", Json::array()}});
  const std::string before = *qvtest::read_file(data_dir() / "launcher.json");
  launcher_ = std::make_unique<tools_daily::QuickLauncher>();
  launcher_->build(page_);
  settle();
  EXPECT_TRUE(page_shown());
  EXPECT_TRUE(launcher_->data.contains(name));
  launcher_->sel.set(name);
  launcher_->refresh(name);
  settle();
  EXPECT_EQ(launcher_->sel.get(), name);
  // Starting and showing changed nothing in the file.
  EXPECT_EQ(*qvtest::read_file(data_dir() / "launcher.json"), before);
}

}  // namespace
