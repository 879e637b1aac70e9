// The dark title bar: asks the system to draw a window's title bar dark,
// with the caption in SIDE where the system can colour captions.
//
// Main thread only.
#ifndef QV_THEME_TITLEBAR_H_
#define QV_THEME_TITLEBAR_H_

#include <cstdint>
#include <string_view>

#include "toolkit/widget.h"

namespace theme {

// Darkens the title bar of the top-level or root window `w`; `redraw`
// asks the system to redraw the frame at once (used once a window is
// shown; the root is darkened before it is, without redraw). Lets Tk
// finish its idle work first so the native window exists.
//
// Never throws and reports nothing: a destroyed window (or an empty
// handle) is left alone without touching Tk, and a system without the
// facility, or one that refuses it, keeps its own title bar.
void dark_titlebar(const tk::Widget& w, bool redraw = false) noexcept;

}  // namespace theme

#endif  // QV_THEME_TITLEBAR_H_
