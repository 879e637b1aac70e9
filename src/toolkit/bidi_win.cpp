// The display transform on Windows: GDI shapes Arabic, so the line keeps
// its letters and only gets the run order and marks of gdi_order, with the
// levels from the system's own bidirectional analysis.
#include "platform/text_levels.h"
#include "platform/utf8.h"
#include "toolkit/bidi.h"

namespace tk::detail {

bool bidi_available() { return true; }
bool bidi_shapes() { return false; }

bool bidi_has_rtl(const std::string& text) {
  return platform::text_has_rtl(platform::utf8_decode(text));
}

std::vector<unsigned char> bidi_levels(const std::u32string& line, bool ltr) {
  return platform::text_levels(line, ltr);
}

std::string bidi_visual_line(const std::string& line) {
  std::u32string logical = platform::utf8_decode(line);
  if (!platform::text_has_rtl(logical)) return line;
  return platform::utf8_encode(gdi_order(logical));
}

}  // namespace tk::detail
