// Toasts: small pop-up notices in the bottom-right corner of the screen,
// with no title bar or border, kept above other windows. Their colours
// pass the theme's colour translation like any window's; the default ones
// (a dark blue panel, white and light grey text) have no entry in its
// maps, so they show as given whatever the theme does elsewhere.
//
// Main thread only. Tcl errors are thrown as tk::TclError.
#ifndef QV_HELPERS_WIDGETS_TOAST_H_
#define QV_HELPERS_WIDGETS_TOAST_H_

#include <string>

#include "toolkit/widget.h"

namespace helpers {

inline constexpr const char* TOAST_COLOR = "#1e3a8a";
// Message lines wrap at this width, in pixels at 96 DPI (tk::px).
inline constexpr int TOAST_WRAP = 320;

// Shows `title` over `msg` in a toplevel owned by `root` (it shows even
// while `root` is withdrawn, and goes with it), its right edge 20 pixels
// from the screen's right edge and its bottom edge 60 pixels above the
// screen's bottom (both at 96 DPI), at its natural size. A left click anywhere
// on it closes it; after `seconds` it closes itself. Plays the system's notice
// sound (on X11 the display's bell); when the system fails to play it
// there is no sound. Gives the toast.
tk::Widget toast(const tk::Widget& root, const std::string& title,
                 const std::string& msg, int seconds = 8,
                 const std::string& color = TOAST_COLOR);

}  // namespace helpers

#endif  // QV_HELPERS_WIDGETS_TOAST_H_
