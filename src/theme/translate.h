// The colour translation: light colours in option lists become the dark
// palette as they pass to Tk. Windows marked raw_colors (theme/marks.h;
// and everything in them) are left alone. Used by the theme's hooks
// (hooks.cpp) on every widget creation and configuration.
//
// Main thread only (reads widget records). Never fails.
#ifndef QV_THEME_TRANSLATE_H_
#define QV_THEME_TRANSLATE_H_

#include "toolkit/value.h"
#include "toolkit/widget.h"

namespace theme {

// True when `w` or any of its masters up to the root carries raw_colors.
// An invalid handle (no window) gives false.
bool _is_raw(const tk::Widget& w);

// The flat option list with colour values replaced as the maps say, for
// use on `w`'s Tk command. Same length and order; an odd last element is
// kept; values that are not text are never touched.
tk::OptionList _translate(const tk::Widget& w, const tk::OptionList& options);

}  // namespace theme

#endif  // QV_THEME_TRANSLATE_H_
