#include "helpers/drawing/arabic.h"

#include <fribidi.h>

#include <string>

#include "helpers/text/text.h"
#include "platform/utf8.h"
#include "toolkit/bidi/visual_line.h"

namespace helpers {
namespace {

// A character that can make the algorithm reorder a line: a right-to-left
// letter, an Arabic digit (U+0660...), or a right-to-left embedding,
// override or isolate. Text without any is left exactly as it is.
bool rtl_char(char32_t c) {
  FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
  return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t);
}

std::string visual_line(std::string_view line) {
  std::u32string logical;
  bool rtl = false;
  for (std::size_t i = 0; i < line.size();) {
    long cp = decode_utf8(line, i);
    char32_t c = cp < 0 ? 0xFFFD : static_cast<char32_t>(cp);
    rtl = rtl || rtl_char(c);
    logical.push_back(c);
  }
  if (!rtl) return std::string(line);
  // The bidi core of the widgets, so that hostile text is safe here too;
  // a paragraph without strong letters runs left to right.
  std::u32string visual = tk::bidi::visual(logical, /*fallback_rtl=*/false);
  // The direction controls have done their work and would draw as boxes.
  std::erase_if(visual, [](char32_t c) {
    return c == FRIBIDI_CHAR_FILL || c == 0x200E || c == 0x200F ||
           c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
  });
  return platform::utf8_encode(visual);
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
