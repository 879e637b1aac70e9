// Breaking words wider than the line, of any length, with fake measures:
// one that adds up (widths per character, marks nothing) and one that
// does not (a pair of equal neighbours is 3 pixels wider, as kerning
// could make it), so that the check of each line is what keeps it within
// the width.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/bidi/visual_line.h"
#include "toolkit/code_points.h"
#include "toolkit/edit/layout.h"
#include "toolkit/fake_measure.h"

namespace {

using platform::utf8_decode;
using tk::edit::WidthCache;

using qv_test::additive;
using qv_test::kerned;

using qv_test::codes;

std::vector<int> starts(const tk::edit::ParagraphLayout& l) {
  std::vector<int> out;
  for (std::size_t i = 1; i < l.lines.size(); ++i) {
    out.push_back(l.lines[i].start);
  }
  return out;
}

// Ordinary text breaks where it always has: words whole at spaces, a word
// wider than the line cut at the last letter that fits.
TEST(EditLongWords, OrdinaryTextBreaksWhereItAlwaysHas) {
  struct Row {
    const char* text;
    int width;
    std::vector<int> starts;  // logical starts of the lines after the first
  };
  const Row rows[] = {
      {"abcdefghij", 30, {3, 6, 8}},
      {"abcdefghij", 45, {5, 8}},
      {"abcdefghij", 100, {}},
      {"the quick brown fox jumps over the lazy dog",
       45,
       {4, 10, 14, 16, 20, 24, 26, 29, 31, 35, 40}},
      {"the quick brown fox jumps over the lazy dog", 100, {10, 20, 26, 35}},
      {"supercalifragilisticexpialidocious is a word",
       60,
       {6, 11, 17, 24, 30, 35, 40}},
      // A mark stays with its letter.
      {"a\u0301b\u0301c\u0301d\u0301e\u0301f\u0301g\u0301h\u0301", 30, {6, 12}},
      {"a\u0301b\u0301c\u0301d\u0301e\u0301f\u0301g\u0301h\u0301", 45, {10}},
      {"http://example.com/a/very/long/path/with/many/parts?and=query&more=1",
       100,
       {9, 18, 26, 34, 42, 50, 59}},
      {"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7\u05D8\u05D9\u05DA"
       "\u05DB\u05DC",
       30,
       {2, 5, 7, 10, 12}},
      {"short words then averyveryverylongwordindeed and more",
       60,
       {4, 6, 12, 17, 22, 27, 32, 37, 43, 49}},
      {"x  yy   zzz    wwww", 30, {3, 8, 15}},
      {"x  yy   zzz    wwww", 60, {8, 15}},
      {"12345678901234567890 ====================",
       45,
       {5, 9, 14, 17, 21, 24, 27, 30, 33, 36, 39}},
      // Arabic is measured as the paragraph joins it: a cut letter keeps
      // the form it shows in.
      {"\u0627\u062C\u062A\u0645\u0627\u0639 \u0645\u0639 Ahmed "
       "\u0627\u0644\u0633\u0627\u0639\u0629 3:30",
       60,
       {7, 10, 16, 23}},
      {"\u0627\u062C\u062A\u0645\u0627\u0639 \u0645\u0639 Ahmed "
       "\u0627\u0644\u0633\u0627\u0639\u0629 3:30",
       45,
       {5, 10, 13, 16, 20, 23}},
  };
  for (const Row& r : rows) {
    WidthCache w(additive);
    auto l = tk::edit::layout_paragraph(utf8_decode(r.text), r.width, w);
    EXPECT_EQ(starts(l), r.starts) << r.text << " at " << r.width;
  }
}

// Where adding the letters' widths says a line fits but its measure
// does not, the measure decides.
TEST(EditLongWords, AMeasureThatDoesNotAddUpStillDecides) {
  struct Row {
    const char* text;
    int width;
    std::vector<int> starts;
  };
  const Row rows[] = {
      {"iiiii", 30, {4}},  // 20 pixels by its letters, 32 measured
      {"iiiiiiiiii", 30, {4, 8}},
      {"ab iiiii", 30, {3, 7}},
  };
  for (const Row& r : rows) {
    WidthCache w(kerned);
    auto l = tk::edit::layout_paragraph(utf8_decode(r.text), r.width, w);
    EXPECT_EQ(starts(l), r.starts) << r.text << " at " << r.width;
  }
}

// Words of letters, marks, a lam-alef, digits and signs, some of them
// thousands of letters long.
std::u32string long_text(std::mt19937& rng, int length) {
  const std::u32string letters =
      U"abcmwi.-/=%0123"
      U"\u0627\u0628\u062A\u062C\u0633\u0639\u0644\u0645\u0647\u064A"
      U"\u05D0\u05D1";
  std::u32string out;
  std::uniform_int_distribution<int> pick(0, 99);
  while (static_cast<int>(out.size()) < length) {
    const int r = pick(rng);
    if (r < 2 && !out.empty() && out.back() != U' ') {
      out.push_back(U' ');
    } else if (r < 12 && !out.empty() && out.back() != U' ') {
      out.push_back(r % 2 ? U'\u064E' : U'\u0301');  // a mark on a letter
    } else if (r < 16) {
      out += U"\u0644\u0627";  // drawn as one glyph
    } else {
      out.push_back(letters[static_cast<std::size_t>(r) % letters.size()]);
    }
  }
  return out;
}

TEST(EditLongWords, EveryLineFitsStartsWithALetterAndTheLinesCoverTheText) {
  std::mt19937 rng(7);
  for (auto measure : {additive, kerned}) {
    for (int length : {1, 40, 900, 20000}) {
      for (int width : {1, 13, 57, 240}) {
        const std::u32string text = long_text(rng, length);
        WidthCache w(measure);
        auto l = tk::edit::layout_paragraph(text, width, w);
        const tk::bidi::Paragraph analysed = tk::bidi::analyse(text);
        int at = 0;
        for (const auto& line : l.lines) {
          ASSERT_EQ(line.start, at) << length << " at " << width;
          ASSERT_LT(line.start, line.end) << length << " at " << width;
          at = line.end;
          // Only a line of one letter (with its marks) may be wider.
          const auto first = static_cast<std::size_t>(line.start);
          std::size_t letter_end =
              first + (text.substr(first, 2) == U"\u0644\u0627" ? 2 : 1);
          while (letter_end < text.size() &&
                 tk::bidi::is_mark(text[letter_end]))
            ++letter_end;
          // Spaces at a line's end are allowed past the width.
          std::size_t end = static_cast<std::size_t>(line.end);
          while (end > first && text[end - 1] == U' ') --end;
          if (end > letter_end) {
            auto v = tk::bidi::visual_line(analysed, line.start,
                                           static_cast<int>(end));
            EXPECT_LE(measure(v.shown), width)
                << length << " at " << width << " line " << line.start << ": "
                << codes(text.substr(first, end - first));
          }
          if (line.start > 0 && text[first - 1] != U' ') {
            EXPECT_FALSE(tk::bidi::is_mark(text[first]))
                << length << " at " << width << " line " << line.start;
            EXPECT_NE(text.substr(first - 1, 2), U"\u0644\u0627")
                << length << " at " << width << " line " << line.start;
          }
        }
        EXPECT_EQ(at, length > 0 ? static_cast<int>(text.size()) : 0);
      }
    }
  }
}

// Typing a word passes through every prefix of it: the widths kept stay
// within the cache's bound in characters, and each width is still right.
// Every prefix up to 2,000 letters, then every 50th: one past 256 letters
// is measured whole each time it is asked for.
TEST(EditLongWords, TypingALongWordKeepsTheCacheWithinItsBound) {
  WidthCache w(additive);
  std::u32string word;
  std::size_t most = 0;
  for (int i = 0; i < 20000; ++i) {
    word.push_back(U"abcmwi"[i % 6]);
    if (i >= 2000 && i % 50 != 0) continue;
    ASSERT_EQ(w.word(word), additive(word));
    if (i % 1000 == 0) {
      tk::edit::layout_paragraph(word + U" \u0628\u0628\u0628", 200, w);
    }
    most = std::max(most, w.chars());
  }
  EXPECT_LE(most, 2 * WidthCache::kBudget);
  // About 256 KiB of key text at most, whatever the words.
  EXPECT_LE(most, 65536u);
}

}  // namespace
