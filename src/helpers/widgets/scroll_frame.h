// A frame whose content scrolls vertically, with the mouse wheel too: a
// canvas and a vertical scrollbar at its left, and `inner`, a frame in the
// canvas that the caller fills. The content is always as wide as the
// visible area.
//
// The wheel handler joins the application-wide wheel bindings (bind all),
// after those already there. It scrolls this frame when the wheel turns
// over the frame or a widget inside it, one unit (a tenth of the visible
// height) per 120 of wheel delta, the fraction cut off toward zero; a
// positive delta scrolls toward the top. Where Tk reports wheel turns as
// buttons 4 and 5 (X11), those count as deltas of +120 and -120. The
// frame's handlers are unbound when it is destroyed (others' wheel
// bindings stay exactly as they were), so frames made and destroyed over
// a program's life leave no handlers behind.
//
// Main thread only; Tk errors are thrown as tk::TclError.
#ifndef QV_HELPERS_WIDGETS_SCROLL_FRAME_H_
#define QV_HELPERS_WIDGETS_SCROLL_FRAME_H_

#include <string>

#include "toolkit/widgets.h"

namespace helpers {

class ScrollFrame {
 public:
  // Creates the frame in `parent`; the caller packs or grids frame().
  explicit ScrollFrame(const tk::Widget& parent);

  const tk::Widget& frame() const { return frame_; }
  operator tk::Value() const { return frame_; }

  tk::Widget inner;   // the caller's content goes here
  tk::Canvas canvas;  // scrolls `inner`
  std::string win;    // canvas item that carries `inner`

  // Units the wheel handler scrolls for a wheel delta (Tk's %D).
  static int wheel_units(int delta);

 private:
  tk::Widget frame_;
};

}  // namespace helpers

#endif  // QV_HELPERS_WIDGETS_SCROLL_FRAME_H_
