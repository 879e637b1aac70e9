// A note window's text size: Ctrl with + / − / 0 and with the wheel, kept
// per note across a restart in notes_sizes.json; notes.json untouched.
#include "tools_daily/note_sizes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/page_fixture.h"
#include "tools_daily/sticky_notes.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::StickyNotes;

class NoteSizesTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    clear_page();
    tool_.reset();
    qvtest::PageTest::TearDown();
  }
  StickyNotes& start() {
    clear_page();
    tool_ = std::make_unique<StickyNotes>();
    tool_->build(page_);
    settle();
    return *tool_;
  }
  // The point size the note window's text is drawn at.
  int shown_size(const std::string& id) const {
    const tk::Text& text = tool_->wins.at(id).text;
    return std::stoi(tk::call({"font", "actual", text.cget("font"), "-size"}));
  }
  void press(const std::string& id, const std::string& keysym) const {
    const tk::Text& text = tool_->wins.at(id).text;
    tk::call({"focus", "-force", text});
    settle();
    text.event_generate("<Control-KeyPress>", {{"keysym", keysym}});
    settle();
  }
  std::unique_ptr<StickyNotes> tool_;
};

TEST_F(NoteSizesTest, CtrlKeysAndWheelChangeTheSizeKeptAcrossARestart) {
  StickyNotes& t = start();
  t.new_();
  t.new_();
  const std::string a = t.notes[0]["id"], b = t.notes[1]["id"];
  for (auto& [id, w] : t.wins) w.top.destroy();
  t.notes[0]["text"] = "سطر أول\nسطر تاني";
  t.save();
  t.open(a);
  settle();
  EXPECT_EQ(shown_size(a), 12);

  const struct {
    const char* key;
    int size;
  } steps[] = {{"plus", 14},  {"equal", 16}, {"equal", 18},
               {"minus", 16}, {"minus", 14}, {"plus", 16}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    press(a, s.key);
    EXPECT_EQ(t.sizes.of(a), s.size);
    EXPECT_EQ(shown_size(a), s.size);
  }
  // The wheel: a delta on every system, and buttons 4 and 5 on X11.
  t.wins.at(a).text.event_generate("<Control-MouseWheel>", {{"delta", 120}});
  settle();
  EXPECT_EQ(t.sizes.of(a), 18);
  t.wins.at(a).text.event_generate("<Control-MouseWheel>", {{"delta", -120}});
  settle();
  EXPECT_EQ(t.sizes.of(a), 16);
  if (tk::call({"tk", "windowingsystem"}) == "x11") {
    t.wins.at(a).text.event_generate("<Control-Button-4>");
    settle();
    EXPECT_EQ(t.sizes.of(a), 18);
    t.wins.at(a).text.event_generate("<Control-Button-5>");
    settle();
    EXPECT_EQ(t.sizes.of(a), 16);
  }
  // The text is the note's, the other note keeps its size.
  EXPECT_EQ(t.wins.at(a).text.get("1.0", "end-1c"), "سطر أول\nسطر تاني");
  EXPECT_EQ(t.sizes.of(b), 12);
  EXPECT_EQ(Json::parse(*qvtest::read_file(data_dir() / "notes_sizes.json")),
            Json::parse("{\"" + a + "\": 16}"));
  // Sizes live in their own file: notes.json keeps its keys.
  for (const Json& n :
       Json::parse(*qvtest::read_file(data_dir() / "notes.json"))) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : n.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "text", "color", "geo"}));
  }

  // The program closes and starts again.
  new_root();
  StickyNotes& again = start();
  again.open(a);
  settle();
  EXPECT_EQ(shown_size(a), 16);
  press(a, "0");
  EXPECT_EQ(shown_size(a), 12);
  EXPECT_EQ(qvtest::read_file(data_dir() / "notes_sizes.json"), "{}");
}

TEST_F(NoteSizesTest, SizesStayWithinBoundsAndBadEntriesAreLeftOut) {
  fs::create_directories(data_dir());
  qvtest::write_file(data_dir() / "notes_sizes.json",
                     R"({"a1": 100, "b2": "big", "c3": 9, "d4": 2})");
  tools_daily::NoteSizes sizes(page_);
  sizes.load();
  EXPECT_EQ(sizes.of("a1"), 40);
  EXPECT_EQ(sizes.of("b2"), 12);
  EXPECT_EQ(sizes.of("c3"), 9);
  EXPECT_EQ(sizes.of("d4"), 8);
  EXPECT_EQ(sizes.set("c3", 7), 8);
  EXPECT_EQ(sizes.set("a1", 41), 40);
  // The user's file was kept aside before the first save replaced it.
  EXPECT_EQ(qvtest::read_file(data_dir() / "notes_sizes.json.bad"),
            R"({"a1": 100, "b2": "big", "c3": 9, "d4": 2})");
}

}  // namespace
