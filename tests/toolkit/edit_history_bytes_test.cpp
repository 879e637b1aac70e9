// The undo history stays within its byte bound however large the pastes
// and erasures, dropping its oldest steps first, and the latest change can
// always be taken back, even one larger than the bound alone.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/edit/model.h"

namespace {

using tk::edit::Model;

TEST(EditHistoryBytes, BigPastesAndErasuresKeepTheHistoryBounded) {
  Model m;
  // 674,000 characters pasted, then the note emptied, again and again:
  // each cycle holds about 5.4 MB of text in its two steps.
  const std::u32string big(674000, U'ب');
  for (int cycle = 0; cycle < 10; ++cycle) {
    ASSERT_TRUE(m.insert(big));
    m.select_all();
    ASSERT_TRUE(m.backspace());
    EXPECT_LE(m.history_bytes(), Model::kHistoryBytes) << cycle;
  }
  // The newest steps are the ones kept: the emptying, then the paste.
  ASSERT_TRUE(m.undo());
  EXPECT_EQ(m.text(), big);
  ASSERT_TRUE(m.undo());
  EXPECT_EQ(m.text(), U"");
  // Typing after a redo stack keeps the count right as steps move.
  ASSERT_TRUE(m.redo());
  EXPECT_LE(m.history_bytes(), Model::kHistoryBytes);
  ASSERT_TRUE(m.type(U"x"));
  EXPECT_LE(m.history_bytes(), Model::kHistoryBytes);
}

TEST(EditHistoryBytes, AStepLargerThanTheBoundIsKeptAlone) {
  Model m;
  ASSERT_TRUE(m.type(U"أول"));
  ASSERT_TRUE(m.type(U" "));
  ASSERT_TRUE(m.type(U"كلمة"));
  const std::u32string huge(Model::kHistoryBytes / sizeof(char32_t) + 1, U'x');
  ASSERT_TRUE(m.insert(huge));
  EXPECT_EQ(m.undo_steps(), 1u);
  ASSERT_TRUE(m.undo());
  EXPECT_EQ(m.text(), U"أول كلمة");
  EXPECT_FALSE(m.undo());  // what came before it was dropped
  // Once something smaller follows, the large step goes in its turn.
  ASSERT_TRUE(m.redo());
  ASSERT_TRUE(m.type(U"!"));
  EXPECT_EQ(m.undo_steps(), 1u);
  EXPECT_LE(m.history_bytes(), Model::kHistoryBytes);
  ASSERT_TRUE(m.undo());
  EXPECT_EQ(m.text(), U"أول كلمة" + huge);
}

TEST(EditHistoryBytes, ManySmallStepsStillStopAtAThousand) {
  Model m;
  for (int i = 0; i < 1500; ++i) ASSERT_TRUE(m.insert(U"ab"));
  EXPECT_EQ(m.undo_steps(), 1000u);
  int undone = 0;
  while (m.undo()) ++undone;
  EXPECT_EQ(undone, 1000);
  EXPECT_EQ(m.text().size(), 1000u);  // the 500 oldest pastes stay
}

}  // namespace
