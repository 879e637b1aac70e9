// Emoji sequences stay whole under the editing keys and the line breaking:
// a family, a skin tone, a keycap, two flags, a red heart, a tag flag,
// beside Arabic letters whose harakat Backspace still takes one by one.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "toolkit/code_points.h"
#include "toolkit/edit/layout.h"
#include "toolkit/edit/model.h"
#include "toolkit/fake_measure.h"

namespace {

using tk::edit::Caret;
using tk::edit::Model;

// The clusters a user sees as one symbol each.
const std::u32string kFamily = U"\U0001F468\u200D\U0001F469\u200D\U0001F467";
const std::u32string kThumb = U"\U0001F44D\U0001F3FD";
const std::u32string kKeycap = U"1\uFE0F\u20E3";
const std::u32string kHash = U"#\uFE0F\u20E3";
const std::u32string kSaudi = U"\U0001F1F8\U0001F1E6";
const std::u32string kEgypt = U"\U0001F1EA\U0001F1EC";
const std::u32string kHeart = U"\u2764\uFE0F";
const std::u32string kBangs = U"\u203C\uFE0F";  // a sign, not a letter
const std::u32string kScotland =
    U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F";
// Arabic: beh with fatha and shadda, teh.
const std::u32string kBehMarked = U"\u0628\u064E\u0651";
const std::u32string kTeh = U"\u062A";

using qv_test::codes;

enum class Key { backspace, del, word_back, word_forward };

bool press(Model& m, Key k) {
  switch (k) {
    case Key::backspace:
      return m.backspace();
    case Key::del:
      return m.delete_forward();
    case Key::word_back:
      return m.delete_word_back();
    case Key::word_forward:
      return m.delete_word_forward();
  }
  return false;
}

TEST(EditClusters, KeysTakeAnEmojiWholeAndHarakatAsBefore) {
  struct Row {
    std::u32string before, after;  // the text before and after the caret
    Key key;
    std::u32string left_before, left_after;  // what stays
  };
  const Row rows[] = {
      // Delete: the cluster after the caret.
      {U"", kFamily + U" x", Key::del, U"", U" x"},
      {U"", kThumb + U"x", Key::del, U"", U"x"},
      {U"", kKeycap + U"2", Key::del, U"", U"2"},
      {U"", kSaudi + kEgypt, Key::del, U"", kEgypt},
      {kSaudi, kEgypt, Key::del, kSaudi, U""},
      {U"", kHeart + U"!", Key::del, U"", U"!"},
      {U"", kScotland, Key::del, U"", U""},
      {U"\u0639\u064A\u0644\u0629 ", kFamily, Key::del,
       U"\u0639\u064A\u0644\u0629 ", U""},
      {U"", kBehMarked + kTeh, Key::del, U"", kTeh},  // a letter, its marks
      // Backspace: the emoji before the caret, a mark alone.
      {kFamily, U"x", Key::backspace, U"", U"x"},
      {U"a" + kThumb, U"", Key::backspace, U"a", U""},
      {kKeycap, U"", Key::backspace, U"", U""},
      {kHash, U"", Key::backspace, U"", U""},
      {kSaudi + kEgypt, U"", Key::backspace, kSaudi, U""},
      {kHeart, U"", Key::backspace, U"", U""},
      {kScotland, U"", Key::backspace, U"", U""},
      {U"\u0639\u064A\u0644\u0629 " + kFamily, U"", Key::backspace,
       U"\u0639\u064A\u0644\u0629 ", U""},
      {kBehMarked, kTeh, Key::backspace, U"\u0628\u064E", kTeh},
      {kTeh + U"\u200D", U"", Key::backspace, kTeh, U""},  // no emoji
      // Word keys stop only between clusters.
      {U"\u0645\u0628\u0631\u0648\u0643 " + kThumb, U"", Key::word_back,
       U"\u0645\u0628\u0631\u0648\u0643 ", U""},
      {U"abc " + kFamily + kFamily, U"", Key::word_back, U"abc ", U""},
      {U"ab " + kSaudi + kEgypt + U" ", U"", Key::word_back, U"ab ", U""},
      {U"x" + kHash, U"", Key::word_back, U"x", U""},
      {kHash + U"x", U"", Key::word_back, kHash, U""},
      {U"ab" + kBangs, U"", Key::word_back, U"ab", U""},
      {kBehMarked + kTeh + U" ", U"", Key::word_back, U"", U""},
      {U"", kThumb + U" abc", Key::word_forward, U"", U"abc"},
      {U"", kBangs + U"ab", Key::word_forward, U"", U"ab"},
      {U"", kHash + U"x", Key::word_forward, U"", U"x"},
      {U"", kSaudi + kEgypt + U" \u0645", Key::word_forward, U"", U"\u0645"},
      {U"", kBehMarked + kTeh + U" x", Key::word_forward, U"", U"x"},
  };
  for (const Row& r : rows) {
    Model m;
    m.set_text(r.before + r.after);
    const int at = static_cast<int>(r.before.size());
    m.move_to(Caret{at, at > 0});
    EXPECT_TRUE(press(m, r.key));
    EXPECT_EQ(m.text(), r.left_before + r.left_after)
        << codes(r.before) << " |" << codes(r.after) << " key "
        << static_cast<int>(r.key);
    EXPECT_EQ(m.caret().pos, static_cast<int>(r.left_before.size()))
        << codes(r.before) << " |" << codes(r.after);
    // One key, one step back.
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.text(), r.before + r.after);
  }
}

// A double click takes the word of clusters it lands in, wherever in one.
TEST(EditClusters, WordAtTakesWholeClusters) {
  Model m;
  m.set_text(U"ab" + kBangs + U"cd " + kHash + U"x");
  //          0 1  2 3       4 5 6  7 8 9       10
  const std::pair<int, int> bangs{2, 4}, hash{7, 10};
  EXPECT_EQ(m.word_at(2), bangs);
  EXPECT_EQ(m.word_at(3), bangs);
  EXPECT_EQ(m.word_at(8), hash);
  EXPECT_EQ(m.word_at(9), hash);
  EXPECT_EQ(m.word_at(10), (std::pair<int, int>{10, 11}));
}

// A long run of emoji with no space, broken at many widths: every line
// starts where one of the clusters it was made of starts.
TEST(EditClusters, LinesNeverBreakInsideACluster) {
  const std::u32string parts[] = {kFamily, kThumb,   kKeycap,   kSaudi,
                                  kEgypt,  kHeart,   kScotland, kHash,
                                  kBangs,  U"\u0645"};
  std::u32string text = U"\u0639\u064A\u0644\u0629 ";
  std::set<int> starts{1, 2, 3, 5};  // between the Arabic letters too
  for (int i = 0; i < 300; ++i) {
    starts.insert(static_cast<int>(text.size()));
    text += parts[(i * 7) % std::size(parts)];
  }
  // Every code point 10 pixels, as though each were drawn apart.
  tk::edit::WidthCache widths(qv_test::per_code_point(10));
  for (int width = 15; width <= 400; width += 7) {
    const tk::edit::ParagraphLayout l =
        tk::edit::layout_paragraph(text, width, widths);
    ASSERT_GT(l.lines.size(), 1u) << width;
    for (std::size_t k = 1; k < l.lines.size(); ++k) {
      const int start = l.lines[k].start;
      EXPECT_EQ(starts.count(start), 1u)
          << "line " << k << " starts at " << start << " at width " << width;
      EXPECT_EQ(start, l.lines[k - 1].end);
    }
    EXPECT_EQ(l.lines.back().end, static_cast<int>(text.size()));
  }
}

}  // namespace
