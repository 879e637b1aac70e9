// The hidden main window of a tool's background mode, built on the
// frame's start-up operations.
//
// Main thread only. Tcl errors are thrown as tk::TclError.
#ifndef QV_STANDALONE_BACKGROUND_H_
#define QV_STANDALONE_BACKGROUND_H_

#include <string>

#include "toolkit/widget.h"

namespace standalone {

// Turns on DPI awareness, creates the Tk root (its class `class_name`),
// withdraws it at once (no window, no taskbar button), applies the style
// sheet and sets the program icon. Toasts and message boxes made as its
// children still show.
tk::Widget background_root(const std::string& class_name = "Velmora");

}  // namespace standalone

#endif  // QV_STANDALONE_BACKGROUND_H_
