#include "helpers/text/arabic.h"

#include <fribidi.h>

#include <vector>

#include "helpers/text/text.h"

namespace helpers {
namespace {

// A character that can make the algorithm reorder a line: a right-to-left
// letter, an Arabic digit (U+0660...), or a right-to-left embedding,
// override or isolate. Text without any is left exactly as it is.
bool rtl_char(FriBidiChar c) {
  FriBidiCharType t = fribidi_get_bidi_type(c);
  return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t);
}

std::string visual_line(std::string_view line) {
  std::vector<FriBidiChar> logical;
  bool rtl = false;
  for (std::size_t i = 0; i < line.size();) {
    long cp = decode_utf8(line, i);
    FriBidiChar c = cp < 0 ? 0xFFFD : static_cast<FriBidiChar>(cp);
    rtl = rtl || rtl_char(c);
    logical.push_back(c);
  }
  // FriBidi counts in int; no drawn text comes near this.
  if (!rtl || logical.size() > (1u << 24)) return std::string(line);
  std::vector<FriBidiChar> visual(logical.size() + 1, 0);
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_log2vis(logical.data(),
                      static_cast<FriBidiStrIndex>(logical.size()), &base,
                      visual.data(), nullptr, nullptr, nullptr) == 0) {
    return std::string(line);
  }
  visual.resize(logical.size());
  // A ligature leaves a filler where its second letter was; the
  // direction controls have done their work and would draw as boxes.
  std::erase_if(visual, [](FriBidiChar c) {
    return c == FRIBIDI_CHAR_FILL || c == 0x200E || c == 0x200F ||
           c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
  });
  std::string out(visual.size() * 4 + 1, '\0');
  FriBidiStrIndex n = fribidi_unicode_to_charset(
      FRIBIDI_CHAR_SET_UTF8, visual.data(),
      static_cast<FriBidiStrIndex>(visual.size()), out.data());
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

std::string ar(std::string_view s) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = s.find('\n', start);
    out += visual_line(s.substr(start, end - start));
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace helpers
