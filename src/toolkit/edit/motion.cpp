#include "toolkit/edit/motion.h"

#include "toolkit/edit/model.h"

namespace tk::edit {

std::optional<Caret> word_step(const bidi::VisualLine& line,
                               std::u32string_view par, int slot,
                               bool rightwards) {
  const int n = static_cast<int>(line.shown.size());
  if (rightwards ? slot >= n : slot <= 0) return std::nullopt;
  // Of the cluster each shown character belongs to: the model's words.
  auto kind = [&](int k) {
    return cluster_kind(par, line.logical_of[static_cast<std::size_t>(k)]);
  };
  auto rtl = [&](int k) {
    return line.rtl_at(line.logical_of[static_cast<std::size_t>(k)]);
  };
  auto one_word = [&](int a, int b) {
    return kind(a) != 0 && kind(a) == kind(b) && rtl(a) == rtl(b);
  };
  auto rtl_start = [&](int k) {
    return k > 0 && k < n && kind(k - 1) != 0 && rtl(k - 1) &&
           !one_word(k - 1, k);
  };
  auto ltr_start = [&](int k) {
    return k > 0 && k < n && kind(k) != 0 && !rtl(k) && !one_word(k - 1, k);
  };
  int k = slot;
  do {
    k += rightwards ? 1 : -1;
  } while (k > 0 && k < n && !rtl_start(k) && !ltr_start(k));
  return caret_at(line, k, k >= n || rtl_start(k));
}

Caret paragraph_step(std::u32string_view text, int pos, bool down) {
  const int n = static_cast<int>(text.size());
  int p = pos;
  auto at = [&](int k) { return text[static_cast<std::size_t>(k)]; };
  if (down) {
    while (p < n && at(p) != U'\n') ++p;
    if (p < n) ++p;
  } else {
    if (p > 0 && at(p - 1) == U'\n') --p;
    while (p > 0 && at(p - 1) != U'\n') --p;
  }
  return Caret{p, p == n && p > 0};
}

std::pair<int, int> paragraph_around(std::u32string_view text, int pos) {
  int from = pos, to = pos;
  while (from > 0 && text[static_cast<std::size_t>(from - 1)] != U'\n') --from;
  while (to < static_cast<int>(text.size()) &&
         text[static_cast<std::size_t>(to)] != U'\n') {
    ++to;
  }
  return {from, to};
}

}  // namespace tk::edit
