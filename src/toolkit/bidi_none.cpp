#include "toolkit/bidi.h"

namespace tk::detail {

bool bidi_available() { return false; }

bool bidi_has_rtl(const std::string&) { return false; }
std::string bidi_visual_line(const std::string& line) { return line; }

}  // namespace tk::detail
