// The system's own Unicode bidirectional analysis, for drawing right-to-left
// text through a text API that reorders each call's text in a
// left-to-right paragraph (GDI). Windows-only (Uniscribe); the X11 side
// uses FriBidi in the toolkit layer instead.
//
// Any thread. Never throws: failure gives an empty result.
#ifndef QV_PLATFORM_TEXT_LEVELS_H_
#define QV_PLATFORM_TEXT_LEVELS_H_

#include <string>
#include <vector>

namespace platform {

// True when `text` holds a right-to-left letter (Hebrew, Arabic...).
bool text_has_rtl(const std::u32string& text);

// The resolved embedding level of each code point of one paragraph (no
// line breaks) whose direction comes from its first strong letter, or is
// left to right when `ltr` is set: even levels read left to right, odd
// ones right to left. Empty when the analysis fails.
std::vector<unsigned char> text_levels(const std::u32string& text, bool ltr);

}  // namespace platform

#endif  // QV_PLATFORM_TEXT_LEVELS_H_
