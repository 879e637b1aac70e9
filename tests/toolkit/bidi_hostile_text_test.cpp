// Text built to break the bidi library: explicit controls nested past the
// depth limit, isolates by the ten thousand, brackets by the hundred
// thousand, NUL and code points no decoder gives. The core lays all of it
// out, each line a permutation of its text; text the library always
// handled keeps the order it gave before; emoji clusters stay whole.
#include <fribidi.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/bidi/visual_line.h"
#include "toolkit/edit/layout.h"
#include "toolkit/visual_line_checks.h"

namespace {

using tk::bidi::analyse;
using tk::bidi::visual_line;

// The twelve explicit formatting characters in code point order, then the
// three marks.
const std::u32string kControls =
    U"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u200E\u200F"
    U"\u061C";

std::u32string times(const std::u32string& s, int n) {
  std::u32string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void expect_lays_out(const std::u32string& text, const std::string& name) {
  tk::bidi::Paragraph p = analyse(text);
  ASSERT_EQ(p.levels.size(), text.size()) << name;
  EXPECT_EQ(p.text, text) << name;
  const int n = static_cast<int>(text.size());
  EXPECT_EQ(qv_test::line_fault(visual_line(p, 0, n), 0, n), "") << name;
  tk::edit::WidthCache widths(
      [](const std::u32string& s) { return static_cast<int>(s.size()) * 7; });
  tk::edit::ParagraphLayout layout =
      tk::edit::layout_paragraph(text, 300, widths);
  int start = 0;
  for (const auto& line : layout.lines) {
    EXPECT_EQ(qv_test::line_fault(line, start, line.end), "") << name;
    start = line.end;
  }
  EXPECT_EQ(start, n) << name;
}

TEST(BidiHostileText, EveryHostileParagraphLaysOutAsAPermutation) {
  const struct {
    std::string name;
    std::u32string text;
  } rows[] = {
      {"controls x108", times(kControls, 108)},
      {"controls x109", times(kControls, 109)},
      {"controls x109 in Arabic",
       U"عيلة " + times(kControls, 109) + U" abc مبروك"},
      {"controls x1000", times(kControls + U" ", 1000)},
      {"RLE x200 then PDF x200",
       times(U"\u202B", 200) + U"abc" + times(U"\u202C", 200) + U"ب"},
      {"RLI LRI x100 deep then PDI",
       times(U"\u2067ب\u2066a", 100) + times(U"\u2069", 200)},
      {"FSI x300 deep, letters after", times(U"\u2068", 300) + U"abc ب"},
      {"LRO RLO x150 around brackets",
       times(U"\u202D(\u202E[", 150) + U"a]b)" + times(U"\u202C", 300)},
      {"FSI PDI x30000", times(U"\u2068\u2069 ", 30000)},
      {"bracket pairs x100000", times(U"(ب) ", 100000)},
      {"nested brackets x5000", times(U"(", 5000) + U"a" + times(U")", 5000)},
      {"controls x109 after paragraph separators",
       U"ب\u2029" + times(kControls, 109) + U"\u001C\r" + times(kControls, 50) +
           U"\u0085"},
      {"NUL and tabs", U"\u0000ب\t\u0000a\t\u2067\u0000\u2069"},
      {"surrogates and beyond U+10FFFF",
       U"a" + std::u32string{0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF, 0x0628}},
      {"marks alone", U"\u064B\u0651\u0301 \u064Bب\u064B"},
      {"a long word", std::u32string(20000, U'ب')},
  };
  for (const auto& r : rows) expect_lays_out(r.text, r.name);
}

// The pipeline as it called FriBidi before the defence: the same classes,
// the direction found by FriBidi, the whole paragraph as one line.
std::vector<int> fribidi_order(const std::u32string& text) {
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  std::vector<FriBidiLevel> levels(text.size());
  FriBidiParType base = FRIBIDI_PAR_WRTL;
  EXPECT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                                n, &base, levels.data()),
            0);
  std::vector<FriBidiStrIndex> map(text.size());
  for (std::size_t i = 0; i < map.size(); ++i) {
    map[i] = static_cast<FriBidiStrIndex>(i);
  }
  EXPECT_NE(fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0,
                                 base, levels.data(), nullptr, map.data()),
            0);
  return std::vector<int>(map.begin(), map.end());
}

TEST(BidiHostileText, TextWithinTheDepthLimitKeepsFriBidisOrder) {
  // Everything but first-strong isolates (resolved by UAX #9 here, where
  // FriBidi looks past their end) and emoji (kept whole here).
  const std::u32string alphabet =
      U"abcXYZאבגابت0123٠١٢ \t.,:-+%()[]{}<>\u064B\u0301\u00A0"
      U"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2069\u200E\u200F\u061C";
  std::mt19937 rng(20270102);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 60);
  for (int round = 0; round < 3000; ++round) {
    std::u32string text;
    const int len = length(rng);
    for (int i = 0; i < len; ++i) text.push_back(alphabet[pick(rng)]);
    const int n = static_cast<int>(text.size());
    EXPECT_EQ(visual_line(analyse(text), 0, n).order, fribidi_order(text))
        << platform::utf8_encode(text);
  }
  // Hand-picked ones near the limit: 62 embeddings deep, 124 levels.
  const std::u32string deep[] = {
      times(U"\u202Aa\u202B", 31) + U"ب 12" + times(U"\u202C", 62),
      times(U"\u2067ب\u2066", 30) + U"a" + times(U"\u2069", 60),
  };
  for (const auto& text : deep) {
    const int n = static_cast<int>(text.size());
    EXPECT_EQ(visual_line(analyse(text), 0, n).order, fribidi_order(text));
  }
}

TEST(BidiHostileText, ControlsPastTheLimitDoNothing) {
  // The first 63 RLEs reach level 125 (odd levels from 0); the rest
  // overflow. The letters inside resolve as with 63: a at 126, ב at 125.
  const std::u32string over =
      times(U"\u202B", 130) + U"aב" + times(U"\u202C", 130);
  const std::u32string at = times(U"\u202B", 63) + U"aב" + times(U"\u202C", 63);
  tk::bidi::Paragraph p = analyse(over, /*fallback_rtl=*/false);
  tk::bidi::Paragraph q = analyse(at, /*fallback_rtl=*/false);
  EXPECT_EQ(p.levels[130], 126);
  EXPECT_EQ(p.levels[131], 125);
  EXPECT_EQ(q.levels[63], 126);
  EXPECT_EQ(q.levels[64], 125);
  // Isolates past the limit are neutrals, and their text is still not
  // what gives the paragraph its direction: the Arabic letter after them
  // does.
  const std::u32string iso =
      times(U"\u2067", 130) + U"a" + times(U"\u2069", 130) + U"ب";
  tk::bidi::Paragraph r = analyse(iso, /*fallback_rtl=*/false);
  EXPECT_TRUE(r.rtl);
  EXPECT_EQ(r.levels[130], 126);
}

TEST(BidiHostileText, EmojiClustersStayWholeAndInOrder) {
  const std::u32string family = U"👨\u200D👩\u200D👧";
  const std::u32string thumb = U"👍🏽";
  const std::u32string keycap = U"1\uFE0F\u20E3";
  const std::u32string flag = U"🇸🇦🇪🇬";  // two flags
  const std::u32string heart = U"❤\uFE0F";
  const std::u32string text = U"عيلة " + family + U" مبروك " + thumb + U" " +
                              keycap + U" " + flag + U" " + heart;
  const int n = static_cast<int>(text.size());
  tk::bidi::VisualLine v = visual_line(analyse(text), 0, n);
  ASSERT_EQ(qv_test::line_fault(v, 0, n), "");
  for (const auto& cluster : {family, thumb, keycap, heart}) {
    EXPECT_NE(v.shown.find(cluster), std::u32string::npos)
        << platform::utf8_encode(cluster);
  }
  // Regional indicators are left-to-right letters: the flags keep their
  // order.
  EXPECT_NE(v.shown.find(flag), std::u32string::npos);
  // Right to left: the thumb left of the family, the family left of the
  // first word.
  EXPECT_LT(v.shown.find(thumb), v.shown.find(family));
  EXPECT_EQ(v.shown.find(heart), 0u);

  // A caret steps over a cluster in one move, and lands only on its
  // edges.
  const int left = static_cast<int>(v.shown.find(family));
  const int right = left + static_cast<int>(family.size());
  EXPECT_EQ(tk::edit::step_slot(v, left, /*rightwards=*/true), right);
  EXPECT_EQ(tk::edit::step_slot(v, right, /*rightwards=*/false), left);
  const int family_at = static_cast<int>(text.find(family));
  for (int slot = left + 1; slot < right; ++slot) {
    const int pos = tk::edit::caret_at(v, slot, /*from_left=*/true).pos;
    EXPECT_TRUE(pos == family_at || pos == family_at + 5) << slot;
  }
  // The logical caret before and after the cluster shows at its edges.
  EXPECT_EQ(tk::edit::slot_of(v, tk::edit::Caret{family_at, false}), right);
  EXPECT_EQ(tk::edit::slot_of(v, tk::edit::Caret{family_at + 5, true}), left);
}

}  // namespace
