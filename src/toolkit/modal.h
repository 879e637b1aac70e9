// Showing a small dialog window modally: the one way the toolkit's own
// boxes (the message box, the one-line question) are shown and waited on.
//
// Main thread only. Tk errors on the way are absorbed: a window that
// cannot take the grab or the focus is still usable, just not modal.
#ifndef QV_TOOLKIT_MODAL_H_
#define QV_TOOLKIT_MODAL_H_

#include "toolkit/widget.h"

namespace tk {

// Shows the withdrawn, placed toplevel `top`, gives `focus` the keyboard,
// takes the grab once `top` is visible (waiting for that only when
// `wait_visible`: a transient of a hidden window never becomes visible)
// and returns when `top` is destroyed.
void run_modal(const Widget& top, const Widget& focus, bool wait_visible);

}  // namespace tk

#endif  // QV_TOOLKIT_MODAL_H_
