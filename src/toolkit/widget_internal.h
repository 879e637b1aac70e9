// What the toolkit's widget files share: how option texts are shown (the
// display form Tk is given, and the logical text remembered beside it),
// and the line breaking of wrapped right-to-left labels. Not for code
// outside src/toolkit. Main thread only.
#ifndef QV_TOOLKIT_WIDGET_INTERNAL_H_
#define QV_TOOLKIT_WIDGET_INTERNAL_H_

#include <string>

#include "toolkit/widget.h"

namespace tk::detail {

// The value Tk is given for option `name` of `w` (set with the rest of
// `opts`): a text shown in visual order where Tk does not order it
// (display_text.h), the logical text remembered in w's record; any other
// value as it is.
Value display_value(const Widget& w, const std::string& name,
                    const Value& value, const Options& opts);

// Breaks the logical text display_value set aside for a wrapped label into
// lines by measured width and gives Tk the visual lines: Tk would wrap the
// visual string from the left and put the lines of a right-to-left
// paragraph in the wrong order. Nothing when no text waits.
void rewrap(const Widget& w);

}  // namespace tk::detail

#endif  // QV_TOOLKIT_WIDGET_INTERNAL_H_
