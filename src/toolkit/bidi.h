// The Unicode bidirectional algorithm for the display transform, in one of
// two forms. bidi_fribidi.cpp (X11, where Tk draws stored order with
// unjoined letters) shapes Arabic and puts each line into visual order
// with FriBidi. bidi_win.cpp (Windows, where GDI shapes but reads every
// text Tk draws in a left-to-right paragraph) only arranges the line's
// runs with directional marks, see gdi_order.
#ifndef QV_TOOLKIT_BIDI_H_
#define QV_TOOLKIT_BIDI_H_

#include <string>
#include <vector>

namespace tk::detail {

// False in a build that leaves text alone.
bool bidi_available();

// True when the transform gives shaped letters in visual order (FriBidi);
// false when it leaves shaping and the order within runs to the system.
bool bidi_shapes();

// True when `text` (UTF-8) holds a right-to-left letter.
bool bidi_has_rtl(const std::string& text);

// One paragraph (no line breaks) in its display form; its direction comes
// from its first strong letter. Gives `line` unchanged when it has no
// right-to-left letter or cannot be transformed.
std::string bidi_visual_line(const std::string& line);

// The resolved embedding level of each code point of `line` (one
// paragraph): its direction comes from its first strong letter, or is
// left to right when `ltr` is set (as GDI reads every text it draws).
// Empty on failure.
std::vector<unsigned char> bidi_levels(const std::u32string& line,
                                       bool ltr = false);

// For GDI, which Tk calls once per font run, left to right, each call
// reordered by itself in a left-to-right paragraph: `line` (one paragraph,
// direction from its first strong letter) cut into pieces of one level
// that never straddle a symbol (which may come from another font, in a run
// of its own) and put in visual order, letters left in logical order inside
// their piece for GDI to shape and reverse. Neutrals at the ends of a
// right-to-left piece are moved to where they show (brackets mirrored), so
// no directional mark is needed; only when the system's own analysis says
// GDI would still read the result wrong do pieces get marks, as few as
// do: first an LRM after each right-to-left piece, else every piece fenced
// (RLMs around right-to-left ones, LRMs between all). Marks are kept few
// because Wine draws them with a width.
std::u32string gdi_order(const std::u32string& line);

}  // namespace tk::detail

#endif  // QV_TOOLKIT_BIDI_H_
