// Pixel sizes for the screen: the programs give sizes in pixels at 96 DPI;
// where the system leaves pixel sizes alone while fonts grow with the DPI
// (Windows), they are multiplied by DPI / 96, so a page on a 144 DPI
// screen looks like the page at 96 DPI, only larger.
//
// The factor is one per process: create_root() measures it from the new
// root before any hook (the theme) runs, so style sheets and pages built
// afterwards all use it. Until then, and wherever pixels do not follow
// the DPI (Linux), it is 1 and every size is given as written.
//
// Main thread only (asks Tk, and the factor is not guarded).
#ifndef QV_TOOLKIT_SCREEN_SCALE_H_
#define QV_TOOLKIT_SCREEN_SCALE_H_

#include <initializer_list>

#include "toolkit/value.h"
#include "toolkit/widget.h"

namespace tk {

// DPI / 96 of `w`'s screen where pixel sizes follow the DPI, between 1 and
// 4; 1 elsewhere, and when Tk cannot tell.
double measure_pixel_scale(const Widget& w);

// The process's factor: 1 until set. set_pixel_scale() keeps it between 1
// and 4 (anything else, NaN included, gives the nearest bound or 1).
double pixel_scale();
void set_pixel_scale(double scale);

// `n` pixels at 96 DPI for this process's screen, rounded half away from
// zero; a list of such sizes (e.g. padx {before after}) as a Tk list.
int px(int n);
Value px(std::initializer_list<int> ns);

}  // namespace tk

#endif  // QV_TOOLKIT_SCREEN_SCALE_H_
