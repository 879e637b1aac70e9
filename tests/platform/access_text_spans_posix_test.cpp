// What a screen reader gets when it reads a note by character, word,
// sentence and line: spans of the logical text, in code points, covering
// it from one boundary to the next, Arabic words with their marks whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/access_text_posix.h"

namespace {

namespace tx = platform::access::text;
using tx::Boundary;
using tx::Span;
using tx::Unit;

struct SpanCase {
  const char32_t* text;
  int offset;
  Boundary boundary;
  Span at, before, after;
};

class SpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanTest, AtBeforeAndAfter) {
  const SpanCase& c = GetParam();
  std::u32string t = c.text;
  EXPECT_EQ(tx::at(t, c.offset, c.boundary), c.at);
  EXPECT_EQ(tx::before(t, c.offset, c.boundary), c.before);
  EXPECT_EQ(tx::after(t, c.offset, c.boundary), c.after);
}

// "مُوعد الطبيب" with a damma: 12 code points, the second word at 6.
constexpr const char32_t* kTwoWords = U"م\u064Fوعد الطبيب";
// Two lines of the note: "موعد\nبكرة" (5 + 4).
constexpr const char32_t* kTwoLines = U"موعد\nبكرة";

INSTANTIATE_TEST_SUITE_P(
    Boundaries, SpanTest,
    ::testing::Values(
        SpanCase{kTwoWords, 0, Boundary::kChar, {0, 1}, {0, 0}, {1, 2}},
        SpanCase{kTwoWords, 12, Boundary::kChar, {12, 12}, {11, 12}, {12, 12}},
        // A word and the space after it; the mark stays in its word.
        SpanCase{kTwoWords, 1, Boundary::kWordStart, {0, 6}, {0, 0}, {6, 12}},
        SpanCase{kTwoWords, 5, Boundary::kWordStart, {0, 6}, {0, 0}, {6, 12}},
        SpanCase{kTwoWords, 8, Boundary::kWordStart, {6, 12}, {0, 6}, {12, 12}},
        // The space before a word and the word.
        SpanCase{kTwoWords, 2, Boundary::kWordEnd, {0, 5}, {0, 0}, {5, 12}},
        SpanCase{kTwoWords, 7, Boundary::kWordEnd, {5, 12}, {0, 5}, {12, 12}},
        // A line with its newline; the newline before a line with it.
        SpanCase{kTwoLines, 2, Boundary::kLineStart, {0, 5}, {0, 0}, {5, 9}},
        SpanCase{kTwoLines, 4, Boundary::kLineStart, {0, 5}, {0, 0}, {5, 9}},
        SpanCase{kTwoLines, 6, Boundary::kLineStart, {5, 9}, {0, 5}, {9, 9}},
        SpanCase{kTwoLines, 9, Boundary::kLineStart, {5, 9}, {0, 5}, {9, 9}},
        SpanCase{kTwoLines, 2, Boundary::kLineEnd, {0, 4}, {0, 0}, {4, 9}},
        SpanCase{kTwoLines, 6, Boundary::kLineEnd, {4, 9}, {0, 4}, {9, 9}},
        // Sentences end after their mark and the spaces that follow,
        // the Arabic question mark too.
        SpanCase{U"تمام؟ ماشي.",
                 2,
                 Boundary::kSentenceStart,
                 {0, 6},
                 {0, 0},
                 {6, 11}},
        SpanCase{U"تمام؟ ماشي.",
                 8,
                 Boundary::kSentenceStart,
                 {6, 11},
                 {0, 6},
                 {11, 11}},
        SpanCase{U"", 0, Boundary::kWordStart, {0, 0}, {0, 0}, {0, 0}}));

struct UnitCase {
  const char32_t* text;
  int offset;
  Unit unit;
  Span span;
};

class UnitTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitTest, HoldsTheOffset) {
  const UnitCase& c = GetParam();
  EXPECT_EQ(tx::unit_at(c.text, c.offset, c.unit), c.span);
}

INSTANTIATE_TEST_SUITE_P(
    Units, UnitTest,
    ::testing::Values(
        UnitCase{kTwoWords, 3, Unit::kWord, {0, 5}},
        // Between two words: the next one; after the last: the last.
        UnitCase{kTwoWords, 5, Unit::kWord, {6, 12}},
        UnitCase{U"موعد  ", 6, Unit::kWord, {0, 4}},
        UnitCase{U"   ", 1, Unit::kWord, {1, 1}},
        UnitCase{kTwoLines, 6, Unit::kLine, {5, 9}},
        UnitCase{kTwoLines, 1, Unit::kLine, {0, 4}},
        UnitCase{U"تمام؟ ماشي.", 1, Unit::kSentence, {0, 5}},
        // Offsets past the end are clamped, never read past it.
        UnitCase{kTwoLines, 99, Unit::kChar, {9, 9}},
        UnitCase{kTwoLines, -5, Unit::kLine, {0, 4}}));

}  // namespace
