// Text crossing between the program and a second real program (GTK 3,
// tests/support/clipboard_peer.py, which asks for UTF8_STRING only)
// through CLIPBOARD and PRIMARY, and within the program, on an X server of
// the test's own: Arabic mixed with Latin and digits both ways, 20,000
// Arabic characters and 3,000 emoji (many of Tk's 4,000-byte pieces, each
// cut inside a character), and a list box's rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/clipboard_peer.h"
#include "support/tk_fixture.h"
#include "support/unique_name.h"
#include "toolkit/edit/field.h"
#include "toolkit/selection.h"
#include "toolkit/widgets.h"

namespace {

namespace fs = std::filesystem;
using qvtest::same_text;

const char* const kMixed = "اجتماع مع Ahmed الساعة 3:30";

std::string repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// 20,000 characters: Arabic words with spaces.
std::string long_arabic() { return repeat("اجتماع ", 20000 / 7); }
// 3,000 emoji, a skin tone among them; a line break every 50.
std::string many_emoji() {
  std::string out;
  for (int i = 0; i < 3000; ++i) {
    out += i % 3 == 0 ? "😀" : i % 3 == 1 ? "👍" : "🏽";
    if (i % 50 == 49) out += "\n";
  }
  return out;
}

class ClipboardExchangeTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    if (!move_to_private_display()) GTEST_SKIP() << "no X server of our own";
    dir_ = fs::temp_directory_path() / qvtest::unique_name("qv-clip-");
    fs::create_directories(dir_);
  }
  void TearDown() override {
    qvtest::clear_selections();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    qvtest::TkTest::TearDown();
  }

  tk::Text note() {
    auto t = tk::make<tk::Text>(
        root_, "text",
        {{"width", 40},
         {"height", 6},
         {"font", tk::Value(std::vector<tk::Value>{"DejaVu Sans", 12})}});
    t.pack({{"fill", "both"}, {"expand", true}});
    settle();
    tk::edit::attach(t);
    return t;
  }

  fs::path dir_;
};

struct Case {
  const char* selection;  // "CLIPBOARD" or "PRIMARY"
  std::string text;
};

std::vector<Case> cases() {
  return {{"CLIPBOARD", kMixed},        {"PRIMARY", kMixed},
          {"CLIPBOARD", long_arabic()}, {"PRIMARY", many_emoji()},
          {"CLIPBOARD", many_emoji()},  {"PRIMARY", long_arabic()}};
}

// The note's selection copied (CLIPBOARD) or just selected (PRIMARY).
void give(const tk::Text& t, const Case& c) {
  auto f = tk::edit::field_of(t);
  f->set_text(c.text);
  f->select_all();
  if (std::string(c.selection) == "CLIPBOARD") t.event_generate("<<Copy>>");
}

// What the note takes: Ctrl+V's event, or the middle button's.
void take(const tk::Text& t, const Case& c) {
  auto f = tk::edit::field_of(t);
  f->set_text("");
  if (std::string(c.selection) == "CLIPBOARD") {
    t.event_generate("<<Paste>>");
  } else {
    t.event_generate("<<PasteSelection>>", {{"x", 5}, {"y", 5}});
  }
}

TEST_F(ClipboardExchangeTest, NotesHandTextWholeToAnotherProgram) {
  auto peer = qvtest::ClipboardPeer::start(dir_);
  if (!peer) GTEST_SKIP() << "no GTK 3 for Python (python3-gi, gir1.2-gtk-3.0)";
  tk::Text t = note();
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.selection) + " " + c.text.substr(0, 24));
    give(t, c);
    EXPECT_TRUE(same_text(peer->reads(c.selection), c.text));
  }
}

TEST_F(ClipboardExchangeTest, NotesTakeTextWholeFromAnotherProgram) {
  auto peer = qvtest::ClipboardPeer::start(dir_);
  if (!peer) GTEST_SKIP() << "no GTK 3 for Python (python3-gi, gir1.2-gtk-3.0)";
  tk::Text t = note();
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.selection) + " " + c.text.substr(0, 24));
    ASSERT_TRUE(peer->owns(c.selection, c.text));
    take(t, c);
    EXPECT_TRUE(same_text(tk::edit::field_of(t)->text(), c.text));
  }
}

TEST_F(ClipboardExchangeTest, NotesHandTextWholeToEachOther) {
  tk::Text from = note();
  tk::Text to = note();
  for (const Case& c : cases()) {
    SCOPED_TRACE(std::string(c.selection) + " " + c.text.substr(0, 24));
    give(from, c);
    take(to, c);
    EXPECT_TRUE(same_text(tk::edit::field_of(to)->text(), c.text));
  }
}

TEST_F(ClipboardExchangeTest, AListBoxPutsItsLogicalRowsOnPrimary) {
  auto lb =
      tk::make<tk::Listbox>(root_, "listbox", {{"selectmode", "extended"}});
  lb.pack();
  lb.insert("end", {kMixed, "Ali", "بكرة 10:00"});
  settle();
  lb.selection_set(0);
  lb.selection_set(2);
  tk::call({"selection", "own", "-selection", "PRIMARY", lb});
  const std::string rows = std::string(kMixed) + "\nبكرة 10:00";
  EXPECT_EQ(tk::selection_get(), rows);
  if (auto peer = qvtest::ClipboardPeer::start(dir_)) {
    EXPECT_TRUE(same_text(peer->reads("PRIMARY"), rows));
  }
}

// Tk's requests, one transfer a row: offsets in its characters (a pair
// counts two), room in bytes; at least that much is given while text is
// left, since a shorter answer ends the transfer.
TEST(SelectionPieces, AnswerInTkUnitsWithWholeCharacters) {
  struct Ask {
    int offset, max_bytes;
    std::string piece;
  };
  struct Row {
    std::u32string text;
    std::vector<Ask> asks;
  };
  const Row rows[] = {
      {U"abc", {{0, 4000, "abc"}}},
      {U"abc", {{0, 1, "a"}, {1, 1, "b"}, {2, 1, "c"}, {3, 1, ""}}},
      {U"مع", {{0, 1, "م"}}},  // two bytes: Tk cuts and keeps the rest
      {U"a😀b", {{0, 5, "a😀"}, {3, 10, "b"}}},
      // Tk cut after the lead byte and counted the first half: the other
      // three bytes, which it counts as three; later offsets run two ahead.
      {U"a😀b😀c",
       {{0, 2, "a😀"},
        {2, 4,
         "\x9F\x98\x80"
         "b"},
        {6, 4, "😀"},
        {8, 4, "c"}}},
      // A new transfer starts from offset 0.
      {U"😀b",
       {{0, 1, "😀"},
        {1, 4,
         "\x9F\x98\x80"
         "b"},
        {0, 9, "😀b"}}},
      {U"abc", {{5, 10, ""}, {0, 0, ""}}},  // past the end; no room
      {U"abcd", {{0, 2, "ab"}, {1, 2, "bc"}, {3, 9, "d"}}},  // asked again
      {std::u32string(U"a\0b", 3),
       {{0, 10,
         "a\xC0\x80"
         "b"}}},
  };
  for (const Row& r : rows) {
    tk::SelectionPieces pieces;
    for (const Ask& a : r.asks) {
      EXPECT_EQ(pieces.answer([&] { return r.text; }, a.offset, a.max_bytes),
                a.piece)
          << platform::utf8_encode(r.text) << " " << a.offset << " "
          << a.max_bytes;
    }
  }
}

// A transfer takes its pieces from one text, even when the selection
// changes meanwhile; the next transfer takes the new one.
TEST(SelectionPieces, OneTransferOneText) {
  std::u32string live = U"abcd";
  tk::SelectionPieces pieces;
  auto text = [&] { return live; };
  EXPECT_EQ(pieces.answer(text, 0, 2), "ab");
  live = U"wxyz";
  EXPECT_EQ(pieces.answer(text, 2, 9), "cd");
  EXPECT_EQ(pieces.answer(text, 0, 9), "wxyz");
}

}  // namespace
