// The Unicode bidirectional algorithm with Arabic shaping, for the display
// transform. bidi_fribidi.cpp implements it with FriBidi; bidi_none.cpp,
// for builds where Tk shapes by itself and FriBidi is not available,
// leaves text alone.
#ifndef QV_TOOLKIT_BIDI_H_
#define QV_TOOLKIT_BIDI_H_

#include <string>

namespace tk::detail {

// False in the build that leaves text alone.
bool bidi_available();

// True when `text` (UTF-8) holds a right-to-left letter.
bool bidi_has_rtl(const std::string& text);

// One paragraph (no line breaks) in visual order, shaped; its direction
// comes from its first strong letter. Gives `line` unchanged when it has
// no right-to-left letter or cannot be transformed.
std::string bidi_visual_line(const std::string& line);

}  // namespace tk::detail

#endif  // QV_TOOLKIT_BIDI_H_
