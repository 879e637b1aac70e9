// What the theme keeps with each window, in the toolkit's per-widget slot
// (WidgetRecord::slot), which belongs to the theme.
//
// Main thread only, like the records. Never fails.
#ifndef QV_THEME_MARKS_H_
#define QV_THEME_MARKS_H_

#include "toolkit/widget.h"

namespace theme {

struct Marks {
  bool raw_colors = false;  // exempts the window and its children from
                            // colour translation and widget defaults
  bool dark_done = false;   // title bar darkened after the first map
};

// The marks of `rec`, made empty on first use.
Marks& marks(tk::WidgetRecord& rec);
// The marks of `rec`, or null when it has none.
const Marks* find_marks(const tk::WidgetRecord& rec);

// Marks `w`'s window (and everything created in it) as keeping its own
// colours: a window whose colours are its content, such as a note.
void set_raw_colors(const tk::Widget& w, bool raw);
// Whether `w` itself carries the mark (not its masters).
bool raw_colors(const tk::Widget& w);

}  // namespace theme

#endif  // QV_THEME_MARKS_H_
