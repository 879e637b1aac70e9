// Keyboard order for right-to-left pages. Tk's Tab and Shift+Tab go
// through a container's children in their stacking order, which is the
// order they were made in; a row packed from both ends, or a grid whose
// first column is at the right, is then walked out of reading order.
// order_for_reading() restacks the children so that the keyboard meets
// them as a reader of Arabic does: right to left, top to bottom.
//
// Main thread only; Tk errors are thrown as tk::TclError.
#ifndef QV_TOOLKIT_READING_ORDER_H_
#define QV_TOOLKIT_READING_ORDER_H_

#include "toolkit/widget.h"

namespace tk {

// Restacks the children of `container`, and of every container inside it
// that is not a window of its own, in reading order, as their geometry
// managers place them now: packed children from the top, those packed
// against the right edge in packing order, those against the left edge
// after them (the first packed is leftmost), those against the bottom
// last; gridded children by row, then from the rightmost column.
// The shown children take the places they hold among the others; those
// no manager shows keep theirs. Call it again when a child is packed or
// gridded elsewhere later.
void order_for_reading(const Widget& container);

// The same for the container that holds `w`.
void order_siblings_for_reading(const Widget& w);

}  // namespace tk

#endif  // QV_TOOLKIT_READING_ORDER_H_
