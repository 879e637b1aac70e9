// The model says which stretch of its text changed since it was last
// asked, covering every edit in between (typing, erasing, pasting over a
// selection, undo, redo, replacing everything): outside the stretch the
// text is as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "toolkit/edit/model.h"

namespace {

using tk::edit::Caret;
using tk::edit::Model;

TEST(EditModelChange, TheStretchCoversEveryEditSinceLastAsked) {
  std::mt19937 random(7);
  Model m;
  m.set_text(U"أول سطر\nsecond line\n\nرابع 4");
  m.take_change();
  std::u32string asked = m.text();
  const std::u32string pieces[] = {U"x", U" ", U"\n", U"كلمة\nتانية", U""};
  for (int step = 0; step < 3000; ++step) {
    const int n = static_cast<int>(m.text().size());
    const int a = n ? static_cast<int>(random() % (n + 1)) : 0;
    switch (random() % 7) {
      case 0:
        m.move_to(Caret{a, a > 0});
        m.type(pieces[random() % 3]);
        break;
      case 1:
        m.move_to(Caret{a, a > 0});
        m.backspace();
        break;
      case 2:
        m.move_to(Caret{a, a > 0});
        m.delete_forward();
        break;
      case 3:
        m.select(a, n ? static_cast<int>(random() % (n + 1)) : 0);
        m.insert(pieces[random() % 5]);
        break;
      case 4:
        m.undo();
        break;
      case 5:
        m.redo();
        break;
      default:
        if (random() % 50 == 0) m.set_text(U"نص\nجديد");
        break;
    }
    if (random() % 3 != 0) continue;  // several edits between askings
    const Model::Change c = m.take_change();
    const std::u32string& now = m.text();
    if (!c.changed) {
      EXPECT_EQ(now, asked) << step;
      continue;
    }
    ASSERT_GE(c.from, 0);
    ASSERT_LE(c.from + c.removed, static_cast<int>(asked.size())) << step;
    ASSERT_LE(c.from + c.inserted, static_cast<int>(now.size())) << step;
    EXPECT_EQ(now.substr(0, c.from), asked.substr(0, c.from)) << step;
    EXPECT_EQ(now.substr(c.from + c.inserted), asked.substr(c.from + c.removed))
        << step;
    asked = now;
  }
}

}  // namespace
