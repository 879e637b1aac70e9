// The hidden main window of a tool's background mode. Built on the frame's
// start-up operations (common/startup.h), so it lives in the library
// qv_background rather than in qv_helpers, which the frame itself uses.
//
// Main thread only. Tcl errors are thrown as tk::TclError.
#ifndef QV_HELPERS_BACKGROUND_H_
#define QV_HELPERS_BACKGROUND_H_

#include <string>

#include "toolkit/widget.h"

namespace helpers {

// Turns on DPI awareness, creates the Tk root (its class `class_name`),
// withdraws it at once (no window, no taskbar button), applies the style
// sheet and sets the program icon. Toasts and message boxes made as its
// children still show.
tk::Widget background_root(const std::string& class_name = "Velmora");

}  // namespace helpers

#endif  // QV_HELPERS_BACKGROUND_H_
