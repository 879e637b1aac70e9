// A paragraph laid out again after an edit only around the edit gives
// what laying out the whole new text gives: lines, shown text, maps and
// levels, and the analysis behind them, after each of many random edits
// of random text (Arabic that joins, lam-alef, marks, joiners, Latin,
// digits with their separators and signs, spaces, tabs; now and then a
// bracket or a bidi control, which has the whole paragraph analysed).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "toolkit/bidi/visual_line.h"
#include "toolkit/code_points.h"
#include "toolkit/edit/layout.h"
#include "toolkit/fake_measure.h"

namespace {

using tk::bidi::VisualLine;
using tk::edit::LinesChanged;
using tk::edit::ParagraphLayout;
using tk::edit::WidthCache;

using qv_test::codes;

// What the text is made of: mostly letters that join, Latin words, numbers
// with separators, spaces; a few of the rest.
const std::u32string kCommon[] = {
    U"\u0628", U"\u0633", U"\u0645", U"\u0644", U"\u0627", U"\u0647", U"\u0639",
    U"\u062F", U"\u0631", U"\u0648", U"a",      U"B",      U"x",      U"1",
    U"7",      U"\u0663", U" ",      U" ",      U" ",      U"\u064E", U":",
    U",",      U"%",      U"+",      U"-",      U"$",      U".",      U"!"};
const std::u32string kRare[] = {U"\t",     U"\u200D", U"\u200C", U"\u05D0",
                                U"\u06F1", U"\u00A0", U"\u0651", U"\U0001F600",
                                U"\u0301", U"\u00AD", U"/",      U"#"};
// Each of these makes the edit's reach unbounded: all is laid out again.
const std::u32string kFar[] = {U"(",      U")",      U"[",      U"\u202B",
                               U"\u202C", U"\u2067", U"\u2069", U"\u2029"};

std::u32string piece(std::mt19937& rng, bool far_ok) {
  const unsigned r = rng() % 100;
  if (far_ok && r < 2) return kFar[rng() % std::size(kFar)];
  if (r < 12) return kRare[rng() % std::size(kRare)];
  return kCommon[rng() % std::size(kCommon)];
}

std::u32string random_text(std::mt19937& rng, std::size_t n, bool far_ok) {
  std::u32string s;
  while (s.size() < n) s += piece(rng, far_ok);
  return s;
}

// "" when the two layouts are the same, else where they differ.
std::string difference(const ParagraphLayout& got,
                       const ParagraphLayout& want) {
  if (got.rtl != want.rtl) return "direction";
  if (got.lines.size() != want.lines.size()) {
    return "line count " + std::to_string(got.lines.size()) + " vs " +
           std::to_string(want.lines.size());
  }
  for (std::size_t k = 0; k < got.lines.size(); ++k) {
    const VisualLine& a = got.lines[k];
    const VisualLine& b = want.lines[k];
    const std::string at = "line " + std::to_string(k) + ": ";
    if (a.start != b.start || a.end != b.end) return at + "bounds";
    if (a.shown != b.shown) {
      return at + "shown" + codes(a.shown) + " vs" + codes(b.shown);
    }
    if (a.slot_of != b.slot_of) return at + "slot_of";
    if (a.logical_of != b.logical_of) return at + "logical_of";
    if (a.order != b.order) return at + "order";
    if (a.levels != b.levels) return at + "levels";
  }
  return "";
}

std::string analysis_difference(const tk::bidi::Paragraph& got,
                                const tk::bidi::Paragraph& want) {
  if (got.text != want.text) return "text";
  if (got.rtl != want.rtl) return "direction";
  for (std::size_t i = 0; i < want.levels.size(); ++i) {
    if (got.levels[i] != want.levels[i]) {
      return "level at " + std::to_string(i);
    }
    if (got.shaped[i] != want.shaped[i]) {
      return "shaped at " + std::to_string(i);
    }
  }
  return got.unbounded != want.unbounded ? "unbounded count" : "";
}

struct Case {
  const char* name;
  std::size_t length;
  bool spaces;  // or one long word
  bool far;     // brackets and controls now and then
  int width;
  bool kerned;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Relayout : public ::testing::TestWithParam<Case> {};

TEST_P(Relayout, EqualsLayingOutTheWholeText) {
  const Case& c = GetParam();
  std::mt19937 rng(20270102u + static_cast<unsigned>(c.length));
  WidthCache widths(c.kerned ? tk::edit::Measure(qv_test::kerned)
                             : tk::edit::Measure(qv_test::additive));
  std::u32string text = random_text(rng, c.length, c.far);
  if (!c.spaces) {
    for (char32_t& ch : text) {
      if (ch == U' ' || ch == U'\t') ch = U'\u0628';
    }
  }
  ParagraphLayout layout =
      tk::edit::layout_paragraph(text, c.width, widths, /*keep=*/true);
  int local = 0;  // edits that were not laid out whole
  for (int step = 0; step < 400; ++step) {
    const int n = static_cast<int>(text.size());
    // Mostly typing and deleting a letter or two; now and then a paste or
    // a cut of more, near the ends too.
    const unsigned kind = rng() % 10;
    int from = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
    if (kind == 0) from = 0;
    if (kind == 1) from = n;
    int removed = 0;
    if (n > from && rng() % 2 == 0) {
      removed = 1 + static_cast<int>(rng() % 3);
      if (kind == 2) removed += static_cast<int>(rng() % 40);
      removed = std::min(removed, n - from);
    }
    std::u32string inserted;
    if (removed == 0 || rng() % 2 == 0) {
      inserted =
          random_text(rng, kind == 3 ? 1 + rng() % 60 : 1 + rng() % 2, c.far);
      if (!c.spaces) {
        for (char32_t& ch : inserted) {
          if (ch == U' ' || ch == U'\t') ch = U'\u0644';
        }
      }
    }
    text.replace(static_cast<std::size_t>(from),
                 static_cast<std::size_t>(removed), inserted);
    const ParagraphLayout before = layout;
    LinesChanged changed;
    tk::edit::relayout_paragraph(layout, text, from, removed,
                                 static_cast<int>(inserted.size()), c.width,
                                 widths, changed);
    const ParagraphLayout want =
        tk::edit::layout_paragraph(text, c.width, widths, /*keep=*/true);
    const std::string what = "step " + std::to_string(step) + ", at " +
                             std::to_string(from) + " -" +
                             std::to_string(removed) + " +" + codes(inserted);
    ASSERT_EQ(difference(layout, want), "") << what;
    ASSERT_EQ(analysis_difference(layout.analysis, want.analysis), "") << what;
    ASSERT_EQ(layout.reach.size(), layout.lines.size()) << what;
    // The lines outside the ones reported are the old ones, moved.
    const int delta = static_cast<int>(inserted.size()) - removed;
    ASSERT_LE(changed.first, changed.old_end) << what;
    ASSERT_EQ(static_cast<int>(changed.old.size()),
              changed.old_end - changed.first)
        << what;
    for (int k = 0; k < changed.first; ++k) {
      ASSERT_EQ(layout.lines[static_cast<std::size_t>(k)].shown,
                before.lines[static_cast<std::size_t>(k)].shown)
          << what;
    }
    const int after_old =
        static_cast<int>(before.lines.size()) - changed.old_end;
    ASSERT_EQ(static_cast<int>(layout.lines.size()) - changed.new_end,
              after_old)
        << what;
    for (int k = 0; k < after_old; ++k) {
      const VisualLine& now =
          layout.lines[static_cast<std::size_t>(changed.new_end + k)];
      const VisualLine& was =
          before.lines[static_cast<std::size_t>(changed.old_end + k)];
      ASSERT_EQ(now.shown, was.shown) << what;
      ASSERT_EQ(now.start, was.start + delta) << what;
    }
    local += changed.first > 0 ||
             changed.new_end < static_cast<int>(layout.lines.size());
  }
  // Most edits of a long paragraph touch only some of its lines.
  if (c.length >= 1500) {
    EXPECT_GT(local, 200) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RandomEdits, Relayout,
    ::testing::Values(Case{"words", 3000, true, false, 150, false},
                      Case{"words_kerned", 3000, true, false, 97, true},
                      Case{"one_word", 3000, false, false, 120, false},
                      Case{"one_word_kerned", 2500, false, false, 61, true},
                      Case{"narrow", 800, true, false, 9, true},
                      Case{"never_broken", 600, true, false, 0, false},
                      Case{"short", 40, true, false, 50, false},
                      Case{"brackets_and_controls", 1500, true, true, 130,
                           true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
