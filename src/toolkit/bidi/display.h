// The Unicode bidirectional algorithm for the display transform, a thin
// wrapper over the bidi core (visual_line.h) in UTF-8. Tk draws
// exactly the characters it is given on both systems (on Windows through our
// patched Tk, by glyph index), so a line is shaped and put into visual order
// before Tk sees it.
#ifndef QV_TOOLKIT_BIDI_DISPLAY_H_
#define QV_TOOLKIT_BIDI_DISPLAY_H_

#include <string>

namespace tk::detail {

// True when `text` (UTF-8) holds a right-to-left letter.
bool bidi_has_rtl(const std::string& text);

// True when the first strong letter of `line` (UTF-8) is right to left.
bool bidi_starts_rtl(const std::string& line);

// One paragraph (no line breaks), shaped and in visual order; its
// direction comes from its first strong letter. Gives `line` unchanged
// when it has no right-to-left letter or cannot be transformed.
std::string bidi_visual_line(const std::string& line);

}  // namespace tk::detail

#endif  // QV_TOOLKIT_BIDI_DISPLAY_H_
