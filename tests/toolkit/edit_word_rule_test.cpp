// One rule of words for every word key: on a left-to-right line, where
// Ctrl+Right and Ctrl+Left stop on screen (word_step) is where the model's
// word stops are (the start of the next word, the start of the word
// before), clusters taken whole: a mark on a sign belongs to the sign, a
// modifier or a joined emoji to its base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/edit/model.h"
#include "toolkit/edit/motion.h"

namespace {

using tk::edit::Caret;

std::vector<int> stops_on_screen(const std::u32string& t, bool rightwards) {
  const tk::bidi::VisualLine line =
      tk::bidi::visual_line(tk::bidi::analyse(t, /*fallback_rtl=*/false), 0,
                            static_cast<int>(t.size()));
  std::vector<int> out;
  int slot = rightwards ? 0 : static_cast<int>(line.shown.size());
  for (int guard = 0; guard < 50; ++guard) {
    const std::optional<Caret> c =
        tk::edit::word_step(line, t, slot, rightwards);
    if (!c) break;
    out.push_back(c->pos);
    slot = tk::edit::slot_of(line, *c);
  }
  return out;
}

std::vector<int> stops_of_model(const std::u32string& t, bool rightwards) {
  tk::edit::Model m;
  m.set_text(t);
  const int n = static_cast<int>(t.size());
  std::vector<int> out;
  int pos = rightwards ? 0 : n;
  while (rightwards ? pos < n : pos > 0) {
    pos = rightwards ? m.word_end_after(pos) : m.word_start_before(pos);
    out.push_back(pos);
  }
  return out;
}

TEST(EditWordRule, KeysOnScreenStopWhereTheModelsWordsDo) {
  const char* rows[] = {
      "one two three",
      "a.\u0301b c",                       // a mark on a full stop
      "x !\u0308\u0308 y",                 // two marks on a sign
      "go \U0001F44D\U0001F3FD now",       // a thumb with its skin tone
      "hi \U0001F469\u200D\U0001F4BB ok",  // woman and laptop, joined
      "flag \U0001F1F8\U0001F1E6\U0001F1EA\U0001F1EC end",
      "e\u0301te, 12.5 ok",
      "a--\u0300b",
  };
  for (const char* r : rows) {
    const std::u32string t = platform::utf8_decode(r);
    for (bool right : {true, false}) {
      std::vector<int> screen = stops_on_screen(t, right);
      std::vector<int> model = stops_of_model(t, right);
      // At the line's edge the key goes on to the next line; the model
      // stops there.
      if (!model.empty() && (screen.empty() || screen.back() != model.back())) {
        screen.push_back(model.back());
      }
      EXPECT_EQ(screen, model) << r << (right ? " rightwards" : " leftwards");
    }
  }
}

}  // namespace
