// Arabic text prepared for drawing into an image by a renderer that
// neither joins letters nor orders right-to-left text (draw_text in
// drawing.h): the letters in their joined presentation forms, the text
// in visual order, left to right. Shaping and reordering are FriBidi's
// (its default Arabic shaping, lam-alef ligatures included; the Unicode
// bidirectional algorithm with the direction taken from the text).
//
// Never for Tk widgets, which shape and order text themselves, and never
// stored. Pure function: any thread; raises nothing.
#ifndef QV_HELPERS_DRAWING_ARABIC_H_
#define QV_HELPERS_DRAWING_ARABIC_H_

#include <string>
#include <string_view>

namespace helpers {

// `s` (UTF-8) shaped and in visual order. Each line (split at "\n") is a
// paragraph of its own. A line without right-to-left letters comes back
// as it was; malformed UTF-8 in a line that has them becomes U+FFFD.
std::string ar(std::string_view s);

}  // namespace helpers

#endif  // QV_HELPERS_DRAWING_ARABIC_H_
