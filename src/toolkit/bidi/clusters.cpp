#include "toolkit/bidi/clusters.h"

#include <fribidi.h>

namespace tk::bidi {
namespace {

constexpr char32_t kZwj = 0x200D;

bool in(char32_t c, char32_t a, char32_t b) { return c >= a && c <= b; }

bool is_regional_indicator(char32_t c) { return in(c, 0x1F1E6, 0x1F1FF); }

// Extended_Pictographic (emoji-data.txt), in the blocks that hold it.
bool is_pictograph(char32_t c) {
  if (c >= 0x1F000) {
    return (in(c, 0x1F000, 0x1FAFF) && !is_regional_indicator(c) &&
            !in(c, 0x1F3FB, 0x1F3FF)) ||
           in(c, 0x1FC00, 0x1FFFD);
  }
  return c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 ||
         c == 0x2122 || c == 0x2139 || in(c, 0x2194, 0x2199) ||
         in(c, 0x21A9, 0x21AA) || in(c, 0x231A, 0x231B) || c == 0x2328 ||
         c == 0x2388 || c == 0x23CF || in(c, 0x23E9, 0x23F3) ||
         in(c, 0x23F8, 0x23FA) || c == 0x24C2 || in(c, 0x25AA, 0x25AB) ||
         c == 0x25B6 || c == 0x25C0 || in(c, 0x25FB, 0x25FE) ||
         in(c, 0x2600, 0x27BF) || in(c, 0x2934, 0x2935) ||
         in(c, 0x2B05, 0x2B07) || in(c, 0x2B1B, 0x2B1C) || c == 0x2B50 ||
         c == 0x2B55 || c == 0x3030 || c == 0x303D || c == 0x3297 ||
         c == 0x3299;
}

// Grapheme_Cluster_Break Extend or ZWJ: marks (variation selectors and the
// keycap are marks too), emoji modifiers, tag characters, the joiner.
bool extends(char32_t c) {
  return c == kZwj || in(c, 0x1F3FB, 0x1F3FF) || in(c, 0xE0020, 0xE007F) ||
         fribidi_get_bidi_type(static_cast<FriBidiChar>(c)) == FRIBIDI_TYPE_NSM;
}

// Cc and the line and paragraph separators: a cluster never crosses them.
bool is_control(char32_t c) {
  return c < 0x20 || in(c, 0x7F, 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool joins_previous(std::u32string_view s, std::size_t k) {
  if (k == 0 || k >= s.size()) return false;
  const char32_t c = s[k];
  if (is_control(s[k - 1])) return false;
  if (extends(c)) return true;
  if (s[k - 1] == kZwj && is_pictograph(c)) return true;
  if (is_regional_indicator(c)) {
    // A flag is a pair: this one closes one when an odd number of
    // indicators runs up to it.
    std::size_t run = 0;
    while (run < k && is_regional_indicator(s[k - 1 - run])) ++run;
    return run % 2 == 1;
  }
  return false;
}

std::size_t cluster_end(std::u32string_view s, std::size_t k) {
  const std::size_t n = s.size();
  if (k >= n) return n;
  std::size_t e = k + 1;
  if (is_control(s[k])) return e;
  // k starts a cluster: an indicator there opens a flag.
  if (is_regional_indicator(s[k]) && e < n && is_regional_indicator(s[e])) {
    ++e;
  }
  while (e < n &&
         (extends(s[e]) || (s[e - 1] == kZwj && is_pictograph(s[e])))) {
    ++e;
  }
  return e;
}

bool is_emoji(std::u32string_view cluster) {
  for (char32_t c : cluster) {
    if (is_pictograph(c) || is_regional_indicator(c) ||
        in(c, 0x1F3FB, 0x1F3FF) || in(c, 0xFE00, 0xFE0F) ||
        in(c, 0xE0100, 0xE01EF) || c == 0x20E3 || in(c, 0xE0020, 0xE007F)) {
      return true;
    }
  }
  return false;
}

}  // namespace tk::bidi
