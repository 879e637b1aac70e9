// StickyNotes through real Tk: the page, note windows, typing, deletion,
// colours and notes.json, with dialogs answered by the test.
#include "tools_daily/sticky_notes.h"

#include <gtest/gtest.h>

#include <random>

#include "helpers/store/json_store.h"
#include "helpers/text/text.h"
#include "platform/utf8.h"
#include "support/page_fixture.h"
#include "theme/marks.h"
#include "toolkit/edit/field.h"
#include "toolkit/variable.h"

namespace {

using helpers::Json;
using tools_daily::StickyNotes;

class StickyNotesTest : public qvtest::PageTest {
 protected:
  // Builds a fresh tool on the page, as a program start does.
  StickyNotes& start() {
    // The old page goes first: its callbacks point at the old tool.
    clear_page();
    tool_ = std::make_unique<StickyNotes>();
    tool_->build(page_);
    settle();
    return *tool_;
  }

  std::filesystem::path file() const { return data_dir() / "notes.json"; }
  Json stored() const {
    auto bytes = qvtest::read_file(file());
    return bytes ? Json::parse(*bytes) : Json();
  }
  std::vector<std::string> note_windows() const {
    std::vector<std::string> tops;
    for (const auto& c : tk::call_list({"winfo", "children", tool_->lb})) {
      if (tk::call({"winfo", "class", c}) == "Toplevel") tops.push_back(c);
    }
    return tops;
  }
  void select_row(int i) const {
    tool_->lb.selection_clear();
    tool_->lb.selection_set(i);
  }
  // Presses and releases a key in the note's text area, as a user does.
  void type(const tk::Text& text, const std::string& keysym) const {
    tk::call({"focus", "-force", text});
    settle();
    text.event_generate("<KeyPress>", {{"keysym", keysym}});
    text.event_generate("<KeyRelease>", {{"keysym", keysym}});
  }

  std::unique_ptr<StickyNotes> tool_;
};

TEST_F(StickyNotesTest, EmptyPageAsksNothingAndDoesNothing) {
  StickyNotes& t = start();
  EXPECT_EQ(t.lb.size(), 0);
  t.open_sel();
  t.open_all();
  t.delete_();
  EXPECT_TRUE(dialogs_->asked.empty());
  EXPECT_TRUE(note_windows().empty());
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(StickyNotesTest, ColoursCycleAndFollowTheCountAfterADeletion) {
  StickyNotes& t = start();
  for (int i = 0; i < 6; ++i) t.new_();
  std::vector<std::string> colors;
  for (const Json& n : stored()) colors.push_back(n["color"]);
  EXPECT_EQ(colors,
            (std::vector<std::string>{"#fef08a", "#bbf7d0", "#bfdbfe",
                                      "#fecaca", "#e9d5ff", "#fef08a"}));
  for (const Json& n : stored()) {
    EXPECT_EQ(n["id"].get<std::string>().size(), 8u);
    EXPECT_EQ(n["geo"], "260x220");
    EXPECT_EQ(n.begin().key(), "id");  // keys in record order
  }
  // Leave two notes: the next one is blue, although a blue note was made.
  for (int i = 0; i < 4; ++i) {
    select_row(0);
    dialogs_->yes_no.push_back(true);
    t.delete_();
  }
  ASSERT_EQ(t.notes.size(), 2u);
  t.new_();
  EXPECT_EQ(t.notes.back()["color"], "#bfdbfe");
  EXPECT_EQ(dialogs_->asked.front(), "تأكيد|نمسح الملاحظة؟");
}

TEST_F(StickyNotesTest, RowsShowFirstLinesOnTheNoteColours) {
  StickyNotes& t = start();
  t.new_();
  t.new_();
  t.notes[0]["text"] = "\n\n  أول سطر  \nتاني سطر";
  t.notes[1]["color"] = "#123456";
  t.save();
  // The whole text is trimmed, then cut at its first line break.
  EXPECT_EQ(t.lb.get(0), "أول سطر  ");
  EXPECT_EQ(t.lb.get(1), "(فاضية)");
  EXPECT_EQ(t.lb.itemcget(0, "background"), "#fef08a");
  EXPECT_EQ(t.lb.itemcget(1, "background"), "#123456");
}

TEST(StickyNotesRowText, Rules) {
  const std::string a60(60, 'a');
  std::string ar61;
  for (int i = 0; i < 61; ++i) ar61 += "ب";
  const struct {
    std::string text, row;
  } cases[] = {
      {"", "(فاضية)"},
      {" \n\t\n  ", "(فاضية)"},
      {"\n\n  second\nthird", "second"},
      {a60 + "b", a60},
      {a60, a60},
      {ar61, ar61.substr(0, 120)},
      {"📌 " + a60, "📌 " + a60.substr(0, 58)},
      {"x\r\ny", "x\r"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StickyNotes::row_text(c.text), c.row) << c.text;
  }
}

// The row text by its definition, decoding the whole text: trim it, cut
// at the first line break, take 60 code points.
std::string row_text_by_whole_decode(std::string_view text) {
  std::string_view t = helpers::trim(text);
  t = t.substr(0, t.find('\n'));
  if (t.empty()) return "(فاضية)";
  return std::string(helpers::first_code_points(t, 60));
}

TEST(StickyNotesRowText, SameAsDecodingTheWholeText) {
  // Pieces that meet at every boundary the short cut relies on: each kind
  // of white space, line breaks, letters of several byte lengths, and
  // bytes that are not UTF-8 (lone lead and continuation bytes, cut
  // sequences that look like the start of a white space character).
  const std::vector<std::string> pieces = {" ",
                                           "\t",
                                           "\n",
                                           "\r",
                                           "\x1c",
                                           "\xC2\x85",
                                           "\xC2\xA0",
                                           "\xE1\x9A\x80",
                                           "\xE2\x80\x8A",
                                           "\xE2\x80\xA8",
                                           "\xE2\x80\xAF",
                                           "\xE2\x81\x9F",
                                           "\xE3\x80\x80",
                                           "a",
                                           "ب",
                                           "📌",
                                           "\xE2\x80",
                                           "\xE2",
                                           "\x80",
                                           "\xC2",
                                           "\xA0",
                                           "\xFF",
                                           "\xF0\x9F\x93"};
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) text += pieces[random() % pieces.size()];
    if (round % 50 == 0) text = std::string(70, 'x') + text;
    ASSERT_EQ(StickyNotes::row_text(text), row_text_by_whole_decode(text))
        << ::testing::PrintToString(text);
  }
}

TEST_F(StickyNotesTest, ListAfterChangesIsWhatAFullRebuildShows) {
  StickyNotes& t = start();
  // A second list with the same look, rebuilt whole every time: what the
  // page's list must look like.
  auto reference = tk::make<tk::Listbox>(page_, "listbox",
                                         {{"height", 14},
                                          {"justify", "right"},
                                          {"activestyle", "none"},
                                          {"selectmode", "browse"}});
  reference.pack({{"fill", "both"}});
  auto rebuild = [&] {
    reference.clear();
    std::vector<std::string> rows;
    for (const Json& n : t.notes)
      rows.push_back(StickyNotes::row_text(n["text"].get<std::string>()));
    reference.insert("end", rows);
    for (std::size_t i = 0; i < t.notes.size(); ++i) {
      reference.itemconfigure(
          static_cast<int>(i),
          {{"background", t.notes[i]["color"].get<std::string>()}});
    }
  };
  auto look = [](const tk::Listbox& lb) {
    std::vector<std::string> out;
    for (int i = 0; i < lb.size(); ++i) {
      out.push_back(lb.get(i) + "|" + lb.itemcget(i, "background"));
    }
    out.push_back("selected " + lb.call({"curselection"}));
    out.push_back("view " + lb.call({"yview"}));
    out.push_back("active " + lb.call({"index", "active"}));
    return out;
  };
  auto note = [](int i) {
    Json n = Json::object();
    n["id"] = "id" + std::to_string(i);
    n["text"] = "note " + std::to_string(i) + "\nsecond line";
    n["color"] =
        std::string(StickyNotes::COLORS[static_cast<std::size_t>(i) % 5]);
    return n;
  };
  for (int i = 0; i < 30; ++i) t.notes.push_back(note(i));
  t.save();

  std::mt19937 random(11);
  int made = 30;
  for (int step = 0; step < 120; ++step) {
    std::size_t count = t.notes.size();
    std::size_t at = count ? random() % count : 0;
    std::string what;
    switch (count ? random() % 9 : 5) {
      case 0:
        what = "type on the first line";
        t.notes[at]["text"] = "x" + t.notes[at]["text"].get<std::string>();
        break;
      case 1:
        what = "type on the second line";
        t.notes[at]["text"] = t.notes[at]["text"].get<std::string>() + "y";
        break;
      case 2:
        what = "recolour";
        t.notes[at]["color"] = "#00" + std::to_string(100 + step % 900) + "0";
        break;
      case 3:
        what = "delete";
        t.notes.erase(t.notes.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 4:
        what = "insert in the middle";
        t.notes.insert(t.notes.begin() + static_cast<std::ptrdiff_t>(at),
                       note(made++));
        break;
      case 5:
        what = "new note at the end";
        t.notes.push_back(note(made++));
        break;
      case 6:
        what = "swap two notes";
        std::swap(t.notes[at], t.notes[random() % count]);
        break;
      case 7:
        what = "same text on two rows, then one deleted";
        t.notes[at]["text"] = "twin";
        t.notes[random() % count]["text"] = "twin";
        t.notes.erase(t.notes.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default:
        what = "nothing changed";
        break;
    }
    // The user had scrolled and selected a row in both lists.
    for (const tk::Listbox* lb : {&t.lb, &reference}) {
      if (lb->size() > 0) {
        lb->call({"yview", static_cast<int>(random() % lb->size())});
        lb->selection_set(static_cast<int>(random() % lb->size()));
        lb->call({"activate", static_cast<int>(random() % lb->size())});
      }
    }
    t.save();
    rebuild();
    settle();
    ASSERT_EQ(look(t.lb), look(reference)) << "step " << step << ": " << what;
  }
}

TEST_F(StickyNotesTest, OpeningAnOpenNoteNeverMakesASecondWindow) {
  StickyNotes& t = start();
  t.new_();
  settle();
  ASSERT_EQ(note_windows().size(), 1u);
  std::string id = t.notes[0]["id"];
  tk::Widget first = t.wins.at(id).top;
  select_row(0);
  t.open_sel();
  t.open_all();
  EXPECT_EQ(note_windows().size(), 1u);
  EXPECT_TRUE(first.exists());
  EXPECT_EQ(first.wm({"title"}), "ملاحظة");
  EXPECT_EQ(first.wm({"attributes", "-topmost"}), "1");
  EXPECT_EQ(first.cget("background"), "#fef08a");
  EXPECT_TRUE(theme::raw_colors(first));

  // Closed from its title bar, it opens again as a new window on top.
  std::string close = first.wm({"protocol", "WM_DELETE_WINDOW"});
  tk::call({close});
  EXPECT_FALSE(first.exists());
  t.open(id);
  settle();
  EXPECT_EQ(note_windows().size(), 1u);
  EXPECT_EQ(t.wins.at(id).top.wm({"attributes", "-topmost"}), "1");
}

TEST_F(StickyNotesTest, PinStartsOnAndToggles) {
  // Without a window manager (as under Xvfb) X11 never confirms a change
  // of the always-on-top state, so only the request is checked here.
  StickyNotes& t = start();
  t.new_();
  auto& w = t.wins.begin()->second;
  EXPECT_EQ(w.pin.cget("text"), "📌 فوق");
  EXPECT_TRUE(w.pinned.get());
  w.pin.call({"invoke"});
  EXPECT_FALSE(w.pinned.get());
  w.pin.call({"invoke"});
  EXPECT_TRUE(w.pinned.get());
}

TEST_F(StickyNotesTest, TypingStoresTextWithoutTrailingBreaksAndGeometry) {
  StickyNotes& t = start();
  t.new_();
  t.new_();
  select_row(1);
  auto& w = t.wins.at(t.notes[0]["id"]);
  for (const char* key : {"h", "i", "Return", "Return"}) type(w.text, key);
  Json n = stored()[0];
  EXPECT_EQ(n["text"], "hi");
  EXPECT_EQ(n["geo"], w.top.wm({"geometry"}));
  EXPECT_EQ(t.lb.get(0), "hi");
  // Typing rebuilt the list, which clears its selection.
  EXPECT_TRUE(t.lb.curselection().empty());
  // Typed text is right-justified.
  auto tags = w.text.tag_names("1.0");
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(w.text.tag_cget(tags[0], "justify"), "right");

  // Text put in by other means, Arabic and emoji included, is stored by
  // the next key release, even one that changes nothing.
  w.text.insert("end", "\nملاحظة 📌\n\n");
  type(w.text, "Shift_L");
  EXPECT_EQ(stored()[0]["text"], "hi\n\n\nملاحظة 📌");
}

TEST_F(StickyNotesTest, MovesAreKeptInMemoryUntilTheNextStore) {
  StickyNotes& t = start();
  t.new_();
  auto& w = t.wins.begin()->second;
  w.top.wm({"geometry", "300x250+40+50"});
  settle();
  EXPECT_EQ(t.notes[0]["geo"].get<std::string>().substr(0, 7), "300x250");
  EXPECT_EQ(stored()[0]["geo"], "260x220");
  type(w.text, "a");
  EXPECT_EQ(stored()[0]["geo"].get<std::string>().substr(0, 7), "300x250");
}

TEST_F(StickyNotesTest, DeletingANoteWithAnOpenWindowClosesItUnstored) {
  StickyNotes& t = start();
  t.new_();
  t.new_();
  std::string gone = t.notes[1]["id"];
  tk::Widget top = t.wins.at(gone).top;
  t.wins.at(gone).text.insert("1.0", "never stored");
  select_row(1);
  dialogs_->yes_no.push_back(false);
  t.delete_();
  EXPECT_TRUE(top.exists());
  EXPECT_EQ(stored().size(), 2u);

  select_row(1);
  dialogs_->yes_no.push_back(true);
  t.delete_();
  EXPECT_FALSE(top.exists());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_NE(stored()[0]["id"], gone);
  EXPECT_EQ(t.lb.size(), 1);
}

// Rows are read by position: after a delete whose save failed, the next
// "delete selected" must still take the note its row shows.
TEST_F(StickyNotesTest, AFailedSaveLeavesTheListInStepWithTheNotes) {
  StickyNotes& t = start();
  for (const char* text : {"أول", "تاني", "تالت"}) {
    t.new_();
    t.notes.back()["text"] = text;
  }
  t.save();
  const std::filesystem::path blocker = file().string() + ".tmp";
  std::filesystem::create_directories(blocker / "x");
  select_row(0);
  dialogs_->yes_no.push_back(true);
  EXPECT_ANY_THROW(t.delete_());
  ASSERT_EQ(t.lb.size(), 2);
  EXPECT_EQ(t.lb.get(0), "تاني");
  std::filesystem::remove_all(blocker);
  select_row(1);
  dialogs_->yes_no.push_back(true);
  t.delete_();
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0]["text"], "تاني");
}

TEST_F(StickyNotesTest, RecolourChangesTheWholeWindowAndCancelNothing) {
  StickyNotes& t = start();
  t.new_();
  std::string id = t.notes[0]["id"];
  auto& w = t.wins.at(id);
  dialogs_->colors.push_back(std::nullopt);
  t.recolor(id);
  EXPECT_EQ(t.notes[0]["color"], "#fef08a");
  dialogs_->colors.push_back("#a1b2c3");
  t.recolor(id);
  EXPECT_EQ(stored()[0]["color"], "#a1b2c3");
  for (const tk::Widget& part : {w.top, w.bar, w.pin, w.paint, w.note,
                                 static_cast<tk::Widget>(w.text)}) {
    EXPECT_EQ(part.cget("background"), "#a1b2c3") << part.path();
  }
  EXPECT_EQ(t.lb.itemcget(0, "background"), "#a1b2c3");
  EXPECT_EQ(dialogs_->asked.back(), "color|#fef08a");
}

TEST_F(StickyNotesTest, NotesComeBackAfterARestart) {
  {
    StickyNotes& t = start();
    for (int i = 0; i < 3; ++i) t.new_();
    auto& w = t.wins.at(t.notes[1]["id"]);
    w.text.insert("1.0", "سطر أول 🍅\nسطر تاني");
    w.top.wm({"geometry", "310x230"});
    settle();
    type(w.text, "Shift_L");
  }
  new_root();
  StickyNotes& t = start();
  ASSERT_EQ(t.notes.size(), 3u);
  EXPECT_EQ(t.notes[1]["text"], "سطر أول 🍅\nسطر تاني");
  EXPECT_EQ(t.notes[1]["color"], "#bbf7d0");
  EXPECT_EQ(t.notes[1]["geo"].get<std::string>().substr(0, 7), "310x230");
  EXPECT_EQ(t.lb.get(1), "سطر أول 🍅");
  t.open(t.notes[1]["id"]);
  settle();
  EXPECT_EQ(t.wins.begin()->second.text.get("1.0", "end-1c"),
            "سطر أول 🍅\nسطر تاني");
}

// A note stores itself on every change of its text, with no key release
// needed: typed keys (Arabic as an input method delivers it), a paste by
// the middle button, undo; what is stored is exactly what was typed.
TEST_F(StickyNotesTest, EveryChangeIsStoredExactlyWhateverMadeIt) {
  // Keys go where the input focus is: on a server of our own no test
  // beside this one takes it.
  if (move_to_private_display()) make_page();
  StickyNotes& t = start();
  t.new_();
  auto& w = t.wins.at(t.notes[0]["id"]);
  tk::call({"focus", "-force", w.text});
  settle();
  auto field = tk::edit::field_of(w.text);
  ASSERT_TRUE(field);
  const std::string typed = "اجتماع مع Ahmed الساعة 3:30 بكرة 📌";
  for (char32_t c : platform::utf8_decode(typed)) {
    tk::Event e;
    e.widget = w.text.path();
    if (c == U' ') {
      e.keysym = "space";
      e.char_ = " ";
    } else {
      e.char_ = platform::utf8_encode(std::u32string(1, c));
    }
    field->key(e);
  }
  EXPECT_EQ(stored()[0]["text"], typed);
  EXPECT_EQ(t.lb.get(0), typed);

  // A key pressed in the note whose release goes to another window.
  w.text.event_generate("<KeyPress>", {{"keysym", "x"}});
  page_.event_generate("<KeyRelease>", {{"keysym", "x"}});
  EXPECT_EQ(stored()[0]["text"], typed + "x");
  w.text.event_generate("<KeyPress>", {{"keysym", "BackSpace"}});
  w.text.event_generate("<KeyPress>", {{"keysym", "Return"}});
  EXPECT_EQ(stored()[0]["text"], typed);  // trailing breaks are not kept

  // The PRIMARY selection of another field, pasted with the middle button.
  tk::StringVar other("تمام يا Ali 100%");
  tk::Widget entry = tk::make(root_, "ttk::entry", {{"textvariable", other}});
  entry.pack();
  settle();
  tk::edit::field_of(entry)->select_all();
  // On the new last line, which the middle button is released over.
  auto box = tk::split_list(w.text.call({"bbox", "end-1c linestart"}));
  ASSERT_EQ(box.size(), 4u);
  w.text.event_generate("<<PasteSelection>>",
                        {{"x", w.text.winfo_int("width") - 10},
                         {"y", tk::int_of(box[1]) + tk::int_of(box[3]) + 4}});
  EXPECT_EQ(stored()[0]["text"], typed + "\nتمام يا Ali 100%");
  w.text.event_generate("<<Undo>>");
  EXPECT_EQ(stored()[0]["text"], typed);
  w.text.event_generate("<<Redo>>");

  // Closing the main window without a key release loses nothing.
  new_root();
  StickyNotes& again = start();
  EXPECT_EQ(again.notes[0]["text"], typed + "\nتمام يا Ali 100%");
}

// Each press of the new-note button while saves fail makes a note that
// exists in memory only; its window opens all the same, so that no note
// is there without the user seeing it. The next save that works stores
// them all, as typed.
TEST_F(StickyNotesTest, NewNotesOpenEvenWhenTheirSaveFails) {
  StickyNotes& t = start();
  t.new_();
  const std::string before = *qvtest::read_file(file());
  tk::Widget button = page_.children()[2].children()[0];
  ASSERT_EQ(button.cget("text"), "➕ ملاحظة جديدة");
  // The temporary file's name is taken by a folder: saves fail.
  const std::filesystem::path blocker = file().string() + ".tmp";
  std::filesystem::create_directories(blocker / "x");
  for (int press = 1; press <= 3; ++press) {
    button.call({"invoke"});
    settle();
    ASSERT_EQ(t.notes.size(), 1u + press);
    EXPECT_EQ(note_windows().size(), 1u + press) << "press " << press;
    auto& w = t.wins.at(t.notes.back()["id"]);
    EXPECT_TRUE(w.note.cget("text").starts_with("⚠ الحفظ ما نجحش"));
  }
  EXPECT_EQ(*qvtest::read_file(file()), before);
  EXPECT_EQ(t.lb.size(), 4);  // the list follows the notes held

  // Typed into the second unsaved note: the text stays with it.
  auto& w = t.wins.at(t.notes[2]["id"]);
  w.text.insert("1.0", "مش متسجلة لسه");
  std::filesystem::remove_all(blocker);
  button.call({"invoke"});
  settle();
  EXPECT_EQ(note_windows().size(), 5u);
  type(w.text, "Shift_L");
  Json notes = stored();
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_EQ(notes[2]["text"], "مش متسجلة لسه");
  EXPECT_EQ(t.lb.size(), 5);
}

// The note windows' bars say it too, briefly, and a window opened while
// saves fail says it from the start.
TEST_F(StickyNotesTest, AFailedSaveIsShownInEveryNoteBar) {
  StickyNotes& t = start();
  t.new_();
  auto& w = t.wins.at(t.notes[0]["id"]);
  EXPECT_EQ(w.note.cget("text"), "");
  const std::filesystem::path blocker = file().string() + ".tmp";
  std::filesystem::create_directories(blocker / "x");

  type(w.text, "h");
  const std::string bar = w.note.cget("text");
  EXPECT_TRUE(bar.starts_with("⚠ الحفظ ما نجحش: ")) << bar;
  // The page's line says the same, and then more.
  EXPECT_TRUE(t.data_file.notice().starts_with(bar + ".")) << bar;
  EXPECT_ANY_THROW(t.new_());
  EXPECT_EQ(t.wins.at(t.notes[1]["id"]).note.cget("text"), bar);

  std::filesystem::remove_all(blocker);
  type(w.text, "i");
  EXPECT_EQ(w.note.cget("text"), "");
  EXPECT_EQ(t.wins.at(t.notes[1]["id"]).note.cget("text"), "");
  EXPECT_EQ(stored()[0]["text"], "hi");
}

TEST_F(StickyNotesTest, RecordsOfTheWrongShapeAreRepaired) {
  std::filesystem::create_directories(file().parent_path());
  qvtest::write_file(
      file(),
      // A record that is not an object is dropped; the colours of the
      // others follow the notes kept.
      R"([1, {"text": "no id", "color": "#bbf7d0"},)"
      R"( {"id": "bb", "text": 42, "color": "red", "geo": "300x200+5+5"},)"
      R"( {"id": "cc", "color": "#BFDBFE", "geo": 7, "extra": true}])");
  StickyNotes& t = start();
  ASSERT_EQ(t.notes.size(), 3u);
  EXPECT_EQ(t.notes[0]["id"].get<std::string>().size(), 8u);
  EXPECT_EQ(t.notes[1]["text"], "42");
  EXPECT_EQ(t.notes[1]["color"], "#bbf7d0");  // colour for its position
  EXPECT_EQ(t.notes[1]["geo"], "300x200+5+5");
  EXPECT_EQ(t.notes[2]["text"], "");
  EXPECT_EQ(t.notes[2]["color"], "#BFDBFE");
  EXPECT_EQ(t.notes[2]["geo"], "260x220");
  EXPECT_EQ(t.notes[2]["extra"], true);  // unknown members kept
  EXPECT_EQ(t.lb.get(1), "42");
  t.save();
  EXPECT_TRUE(std::filesystem::exists(file().string() + ".bad"));
}

TEST(StickyNotesGeometry, WindowsWhollyOffScreenComeBack) {
  const std::vector<platform::ScreenRect> one = {{0, 0, 1920, 1080}};
  const std::vector<platform::ScreenRect> two = {{0, 0, 1920, 1080},
                                                 {-1280, 0, 1280, 1024}};
  const struct {
    std::string geo;
    const std::vector<platform::ScreenRect>& screens;
    std::string want;
  } cases[] = {
      {"260x220", one, "260x220"},
      {"260x220+100+100", one, "260x220+100+100"},
      {"260x220+1900+100", one, "260x220+1900+100"},  // partly visible
      {"260x220+2000+100", one, "260x220"},
      {"260x220+-500+100", one, "260x220"},
      {"260x220+-500+100", two, "260x220+-500+100"},
      // A minus measures from the right (bottom) edge of Tk's screen.
      {"260x220-300+100", one, "260x220-300+100"},
      {"260x220-2000+100", one, "260x220"},
      {"260x220--100+100", one, "260x220--100+100"},  // partly visible
      {"260x220--300+100", one, "260x220"},
      {"260x220+100-900", one, "260x220+100-900"},
      {"260x220+100-1200", one, "260x220"},
      {"260x220-0-0", one, "260x220-0-0"},
      {"260x220+100+1200", one, "260x220"},
      {"260x220+100+-219", one, "260x220+100+-219"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StickyNotes::visible_geometry(c.geo, c.screens, 1920, 1080),
              c.want)
        << c.geo;
  }
}

}  // namespace
