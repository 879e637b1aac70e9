// The editing layer's window-free halves: word and paragraph motion, the
// stops of a line holding tabs, and Tk's indices over shown lines.
// Hebrew letters stand for right-to-left text (they do not join).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/edit/motion.h"
#include "toolkit/edit/tab_stops.h"
#include "toolkit/edit/tk_index.h"
#include "toolkit/interp.h"

namespace {

using platform::utf8_decode;
using tk::edit::Caret;

tk::bidi::VisualLine whole_line(const std::u32string& text) {
  return tk::bidi::visual_line(tk::bidi::analyse(text), 0,
                               static_cast<int>(text.size()));
}

// The logical positions a word key visits from `slot` until the line's
// edge, and the slot of each (so the walk can go on from there).
std::vector<int> word_walk(const std::string& text, int slot, bool rightwards) {
  const std::u32string t = utf8_decode(text);
  const tk::bidi::VisualLine line = whole_line(t);
  std::vector<int> out;
  for (int guard = 0; guard < 20; ++guard) {
    std::optional<Caret> c = tk::edit::word_step(line, t, slot, rightwards);
    if (!c) return out;
    out.push_back(c->pos);
    slot = tk::edit::slot_of(line, *c);
  }
  ADD_FAILURE() << "the walk never reached the line's edge";
  return out;
}

TEST(EditMotion, WordKeysStopWhereAWordStartsOnItsReadingSide) {
  struct Row {
    const char* text;
    int from_slot;
    bool rightwards;
    std::vector<int> visits;
  } rows[] = {
      // Left to right: a word starts at its left edge; punctuation is a
      // word of its own.
      {"ab cd ef", 0, true, {3, 6, 8}},
      {"ab cd ef", 8, false, {6, 3, 0}},
      {"ab, cd", 0, true, {2, 4, 6}},
      // Right to left: a word starts at its right edge, so moving left on
      // screen goes forward in reading order. Slot 8 is the right end,
      // before the first letter.
      {"אב גד הו", 8, false, {3, 6, 8}},
      {"אב גד הו", 0, true, {6, 3, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) +
                 (r.rightwards ? " rightwards" : " leftwards"));
    EXPECT_EQ(word_walk(r.text, r.from_slot, r.rightwards), r.visits);
  }
}

TEST(EditMotion, WordKeyAtTheLinesEdgeGoesOnToTheNextLine) {
  const std::u32string t = U"ab cd";
  const tk::bidi::VisualLine line = whole_line(t);
  EXPECT_FALSE(tk::edit::word_step(line, t, 5, true));
  EXPECT_FALSE(tk::edit::word_step(line, t, 0, false));
  const tk::bidi::VisualLine empty = whole_line(U"");
  EXPECT_FALSE(tk::edit::word_step(empty, U"", 0, true));
  EXPECT_FALSE(tk::edit::word_step(empty, U"", 0, false));
}

TEST(EditMotion, ParagraphKeysGoToParagraphStarts) {
  const std::u32string t = U"ab\ncd\n\nef";  // starts 0, 3, 6, 7; end 9
  struct Row {
    int from;
    bool down;
    Caret to;
  } rows[] = {
      {0, true, {3, false}},  {1, true, {3, false}},  {3, true, {6, false}},
      {6, true, {7, false}},  {7, true, {9, true}},   {9, true, {9, true}},
      {9, false, {7, false}}, {7, false, {6, false}}, {6, false, {3, false}},
      {4, false, {3, false}}, {3, false, {0, false}}, {0, false, {0, false}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + (r.down ? " down" : " up"));
    const Caret c = tk::edit::paragraph_step(t, r.from, r.down);
    EXPECT_EQ(c.pos, r.to.pos);
    EXPECT_EQ(c.after, r.to.after);
  }
  EXPECT_EQ(tk::edit::paragraph_step(U"", 0, true).pos, 0);
}

TEST(EditMotion, TheParagraphAroundAPositionLeavesItsBreakOut) {
  const std::u32string t = U"ab\ncd\n\nef";
  const std::pair<int, std::pair<int, int>> rows[] = {
      {0, {0, 2}}, {2, {0, 2}}, {3, {3, 5}}, {5, {3, 5}},
      {6, {6, 6}}, {8, {7, 9}}, {9, {7, 9}},
  };
  for (const auto& [pos, range] : rows) {
    EXPECT_EQ(tk::edit::paragraph_around(t, pos), range) << pos;
  }
  EXPECT_EQ(tk::edit::paragraph_around(U"", 0), (std::pair<int, int>{0, 0}));
}

TEST(EditTabStops, GapsEndOnStopsCountedFromTheParagraphsStartSide) {
  struct Row {
    std::vector<int> widths;
    bool rtl;
    int margin;
    std::vector<int> stops;
  } rows[] = {
      // Left to right, stops every 40 px from the line's left start at
      // 115: the pieces start at 155 and 195, the line ends at 200.
      {{10, 20, 5}, false, 115, {155, 195}},
      // Right to left, from the right end at 200: the gaps end 40 and 80
      // px from it (at 160 and 120), the pieces after them start at 190
      // and 140.
      {{5, 20, 10}, true, 115, {140, 190}},
      // A piece that reaches a stop goes on to the next one.
      {{40, 10}, false, 110, {190}},
      // No tab: right justified, no stops.
      {{30}, false, 170, {}},
      // Wider than the area: from the left edge.
      {{150, 150}, false, 0, {160}},
  };
  for (const Row& r : rows) {
    const tk::edit::TabStops t = tk::edit::tab_stops(r.widths, r.rtl, 40, 200);
    EXPECT_EQ(t.margin, r.margin);
    EXPECT_EQ(t.stops, r.stops);
  }
}

TEST(EditTkIndex, CharactersBeyondTheBmpCountTwiceInTk) {
  const std::u32string s = U"a\U0001F600b";
  EXPECT_EQ(tk::edit::tk_units(s, 0), 0);
  EXPECT_EQ(tk::edit::tk_units(s, 2), 3);
  EXPECT_EQ(tk::edit::tk_units(s, 9), 4);  // past the end: the whole line
  EXPECT_EQ(tk::edit::slot_of_units(s, 1), 1);
  EXPECT_EQ(tk::edit::slot_of_units(s, 2), 2);  // inside the pair: after it
  EXPECT_EQ(tk::edit::slot_of_units(s, 3), 2);
  EXPECT_EQ(tk::edit::slot_of_units(s, 9), 3);
  EXPECT_EQ(tk::edit::tk_index(3, 7), "3.7");
  EXPECT_EQ(tk::edit::tk_end_of(3, U""), "3.0");
  EXPECT_EQ(tk::edit::tk_end_of(3, U"ab\n\U0001F600"), "4.2");
  EXPECT_EQ(tk::edit::tk_end_of(1, U"ab\n"), "2.0");
}

TEST(EditTkIndex, IndicesParseAsLineAndCount) {
  EXPECT_EQ(tk::edit::parse_tk_index("12.5"), (std::pair<int, int>{12, 5}));
  EXPECT_EQ(tk::edit::parse_tk_index("7"), (std::pair<int, int>{1, 7}));
  EXPECT_THROW(tk::edit::parse_tk_index("end"), tk::TclError);
  EXPECT_THROW(tk::edit::parse_tk_index("1.x"), tk::TclError);
}

}  // namespace
