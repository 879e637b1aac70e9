// The display transform (see display.h), through the one bidi core that
// the editing layer lays out typed text with, so a line reads the same in
// a label and in a field.
#include "toolkit/bidi/display.h"

#include "platform/utf8.h"
#include "toolkit/bidi/visual_line.h"

namespace tk::detail {

namespace {
bool any_rtl(const std::u32string& text) {
  for (char32_t c : text) {
    if (bidi::is_rtl_letter(c)) return true;
  }
  return false;
}
}  // namespace

bool bidi_has_rtl(const std::string& text) {
  return any_rtl(platform::utf8_decode(text));
}

bool bidi_starts_rtl(const std::string& line) {
  return bidi::paragraph_rtl(platform::utf8_decode(line), /*fallback=*/false);
}

std::string bidi_visual_line(const std::string& line) {
  std::u32string logical = platform::utf8_decode(line);
  if (!any_rtl(logical)) return line;
  return platform::utf8_encode(bidi::visual(logical));
}

}  // namespace tk::detail
