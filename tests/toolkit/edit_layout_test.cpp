// The editing layer's pure parts: display lines, caret slots and the
// model's edits, with a fake measure of 10 pixels per shown character.
// Hebrew letters stand for right-to-left text where only the order is
// checked (they do not join); Arabic where shaping matters.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/edit/layout.h"
#include "toolkit/edit/model.h"

namespace {

using platform::utf8_decode;
using platform::utf8_encode;
using tk::edit::Caret;
using tk::edit::Model;
using tk::edit::WidthCache;

WidthCache ten_px() {
  return WidthCache(
      [](const std::u32string& s) { return static_cast<int>(s.size()) * 10; });
}

std::vector<std::string> shown(const tk::edit::ParagraphLayout& l) {
  std::vector<std::string> out;
  for (const auto& line : l.lines) out.push_back(utf8_encode(line.shown));
  return out;
}

TEST(EditLayout, LinesAreBrokenOnLogicalTextThenEachReordered) {
  struct Row {
    const char* text;
    int width;
    bool rtl;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"", 100, true, {""}},
      {"abc def", 0, false, {"abc def"}},
      {"abc def ghi", 70, false, {"abc def ", "ghi"}},
      // A right-to-left paragraph: its first line is the one holding the
      // first words, each line reordered alone, trailing spaces at the
      // left end.
      {"אבג דהו זחט", 70, true, {" והד גבא", "טחז"}},
      {"אבג def הו", 0, true, {"וה def גבא"}},
      // Direction from the first strong letter; digits stay in order.
      {"abc אבג 12", 0, false, {"abc 12 גבא"}},
      {"אב 3:30 100%", 0, true, {"100% 3:30 בא"}},
      // Brackets mirror inside right-to-left text.
      {"א(ב)", 0, true, {"(ב)א"}},
      // A word wider than the line is cut between letters.
      {"abcdefghij", 40, false, {"abcd", "efgh", "ij"}},
      // Neutral only: right to left.
      {"123 ...", 0, true, {"... 123"}},
  };
  for (const Row& r : rows) {
    WidthCache w = ten_px();
    auto layout = tk::edit::layout_paragraph(utf8_decode(r.text), r.width, w);
    EXPECT_EQ(layout.rtl, r.rtl) << r.text;
    EXPECT_EQ(shown(layout), r.lines) << r.text;
  }
}

// Typing asks for every prefix of every word: a field typed into for a
// long time must not keep them all, while the words that stay on screen
// (laid out again on every key) are measured once.
TEST(EditLayout, WordWidthsStayBoundedWhileShownWordsAreMeasuredOnce) {
  std::map<std::u32string, int> measured;
  WidthCache w([&](const std::u32string& s) {
    ++measured[s];
    return static_cast<int>(s.size()) * 10;
  });
  const std::u32string shown_words[] = {U"note", U"kept", U"here"};
  std::u32string word;
  for (int key = 0; key < 20000; ++key) {
    // A new word every 8 letters, none like another.
    if (key % 8 == 0) word = U"w" + utf8_decode(std::to_string(key)) + U"-";
    word += static_cast<char32_t>(U'a' + key % 8);
    EXPECT_EQ(w.word(word), static_cast<int>(word.size()) * 10);
    for (const auto& s : shown_words) w.word(s);
  }
  EXPECT_LE(w.size(), 2 * WidthCache::kGeneration);
  for (const auto& s : shown_words) EXPECT_EQ(measured[s], 1);
}

TEST(EditLayout, ArabicIsJoinedWithLamAlefAsOneGlyph) {
  WidthCache w = ten_px();
  // بب: initial then final, shown right to left; لا: one ligature.
  auto l = tk::edit::layout_paragraph(U"\u0628\u0628 \u0644\u0627", 0, w);
  ASSERT_EQ(l.lines.size(), 1u);
  const auto& line = l.lines[0];
  EXPECT_EQ(line.shown, U"\uFEFB \uFE90\uFE91");
  // Both letters of the ligature show in its one glyph.
  EXPECT_EQ(line.slot_of[3], 0);
  EXPECT_EQ(line.slot_of[4], 0);
  EXPECT_EQ(line.logical_of, (std::vector<int>{3, 2, 1, 0}));
}

TEST(EditLayout, CaretShowsWhereTheNextLetterGoes) {
  struct Row {
    const char32_t* text;
    Caret caret;
    int slot;
  };
  const Row rows[] = {
      {U"", {0, false}, 0},
      {U"abc", {3, true}, 3},
      {U"abc", {0, false}, 0},
      {U"אבג", {3, true}, 0},  // after typing Arabic: the left end
      {U"אבג", {0, false}, 3},
      {U"אבג", {1, true}, 2},
      // "אב cd": shown "cd בא". After typing d the caret follows it.
      {U"אב cd", {5, true}, 2},
      // After the space that ends the Hebrew word, before c: at c's left.
      {U"אב cd", {3, false}, 0},
      // The same position belonging to the space: at the space's left.
      {U"אב cd", {3, true}, 2},
      // A mark belongs to its letter: no caret inside the cluster.
      {U"\u05D0\u05B8\u05D1", {2, true}, 1},
  };
  for (const Row& r : rows) {
    WidthCache w = ten_px();
    auto l = tk::edit::layout_paragraph(r.text, 0, w);
    EXPECT_EQ(tk::edit::slot_of(l.lines[0], r.caret), r.slot)
        << utf8_encode(r.text) << " at " << r.caret.pos;
  }
}

TEST(EditLayout, EverySlotIsReachedByStepsAndMapsBackToItself) {
  const char32_t* texts[] = {
      U"abc def",
      U"אבג דהו",
      U"אב cd 12 גד",
      U"x (אב) 3:30",
      U"\u0627\u062C\u062A\u0645\u0627\u0639 Ahmed \u0644\u0627 100%",
      U"\u05D0\u05B8\u05D1 a\u0301b"};
  for (const char32_t* t : texts) {
    WidthCache w = ten_px();
    auto l = tk::edit::layout_paragraph(t, 0, w);
    const auto& line = l.lines[0];
    for (bool right : {true, false}) {
      int slot = right ? 0 : static_cast<int>(line.shown.size());
      int steps = 0;
      while (steps++ < 100) {
        int next = tk::edit::step_slot(line, slot, right);
        if (next < 0 || next > static_cast<int>(line.shown.size())) break;
        Caret c = tk::edit::caret_at(line, next, right);
        ASSERT_EQ(tk::edit::slot_of(line, c), next)
            << utf8_encode(t) << " slot " << next << (right ? " →" : " ←");
        slot = next;
      }
      EXPECT_EQ(slot, right ? static_cast<int>(line.shown.size()) : 0)
          << utf8_encode(t);
    }
  }
}

TEST(EditLayout, SelectionShowsAsThePiecesOfItsCharacters) {
  WidthCache w = ten_px();
  // "אב cd" shows "cd בא": logical [1, 4) is ב, the space and c.
  auto l = tk::edit::layout_paragraph(U"אב cd", 0, w);
  auto ranges = tk::edit::shown_ranges(l.lines[0], 1, 4);
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 1}, {2, 4}}));
}

TEST(EditModel, TypingUndoesWordByWordAndRedoes) {
  Model m;
  for (char32_t c : std::u32string(U"مرحبا Ali")) m.type(std::u32string(1, c));
  EXPECT_EQ(m.text(), U"مرحبا Ali");
  ASSERT_TRUE(m.undo());
  EXPECT_EQ(m.text(), U"مرحبا");
  ASSERT_TRUE(m.undo());
  EXPECT_EQ(m.text(), U"");
  EXPECT_FALSE(m.undo());
  ASSERT_TRUE(m.redo());
  ASSERT_TRUE(m.redo());
  EXPECT_EQ(m.text(), U"مرحبا Ali");
  EXPECT_EQ(m.caret(), (Caret{9, true}));
  // A new edit drops what could be redone.
  m.undo();
  m.type(U"!");
  EXPECT_FALSE(m.redo());
  EXPECT_EQ(m.text(), U"مرحبا!");
}

TEST(EditModel, BackspaceTakesAMarkAloneDeleteTakesTheWholeLetter) {
  Model m;
  m.set_text(U"\u0628\u064E\u062A");  // بَت
  m.move_to(Caret{2, true});
  ASSERT_TRUE(m.backspace());
  EXPECT_EQ(m.text(), U"\u0628\u062A");
  m.set_text(U"\u0628\u064E\u062A");
  m.move_to(Caret{0, false});
  ASSERT_TRUE(m.delete_forward());
  EXPECT_EQ(m.text(), U"\u062A");
  // Consecutive Backspaces undo together.
  m.set_text(U"abcd");
  m.backspace();
  m.backspace();
  m.undo();
  EXPECT_EQ(m.text(), U"abcd");
}

TEST(EditModel, EditsReplaceTheSelectionAndWordsAreFound) {
  Model m;
  m.set_text(U"اجتماع مع Ahmed");
  EXPECT_EQ(m.word_at(8), (std::pair<int, int>{7, 9}));
  m.select(7, 9);
  m.insert(U"with\nyou");
  EXPECT_EQ(m.text(), U"اجتماع with\nyou Ahmed");
  m.undo();
  EXPECT_EQ(m.text(), U"اجتماع مع Ahmed");
  EXPECT_EQ(m.selected_text(), U"مع");
}

}  // namespace
