// Putting text on the application's clipboard.
//
// Main thread only; Tk errors are thrown as tk::TclError.
#ifndef QV_HELPERS_WIDGETS_CLIPBOARD_H_
#define QV_HELPERS_WIDGETS_CLIPBOARD_H_

#include <string>

#include "toolkit/widget.h"

namespace helpers {

// Clears the clipboard of `widget`'s display and puts `s` on it.
void copy_text(const tk::Widget& widget, const std::string& s);

}  // namespace helpers

#endif  // QV_HELPERS_WIDGETS_CLIPBOARD_H_
