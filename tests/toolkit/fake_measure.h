// Fake measures of shown text for the layout's tests, without Tk: one
// that adds up (widths per character, marks nothing), one that does not (a
// pair of equal neighbours is 3 pixels wider, as kerning could make it),
// and one of a fixed width per code point.
#ifndef QV_TESTS_TOOLKIT_FAKE_MEASURE_H_
#define QV_TESTS_TOOLKIT_FAKE_MEASURE_H_

#include <string>

#include "toolkit/bidi/visual_line.h"

namespace qv_test {

inline int letter_px(char32_t c) {
  if (tk::bidi::is_mark(c)) return 0;
  return c < 128 ? 4 + static_cast<int>(c % 7) * 2
                 : 6 + static_cast<int>(c % 5) * 2;
}

inline int additive(const std::u32string& s) {
  int w = 0;
  for (char32_t c : s) w += letter_px(c);
  return w;
}

inline int kerned(const std::u32string& s) {
  int w = additive(s);
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] == s[i - 1]) w += 3;
  }
  return w;
}

// Every code point `px` pixels, as though each were drawn apart.
inline auto per_code_point(int px) {
  return
      [px](const std::u32string& s) { return px * static_cast<int>(s.size()); };
}

}  // namespace qv_test

#endif  // QV_TESTS_TOOLKIT_FAKE_MEASURE_H_
