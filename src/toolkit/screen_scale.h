// Pixel sizes for the screen: the programs give sizes in pixels at 96 DPI;
// where the system leaves pixel sizes alone while fonts grow with the DPI
// (Windows), they are multiplied by DPI / 96, so a page on a 144 DPI
// screen looks like the page at 96 DPI, only larger.
//
// Main thread only (asks Tk).
#ifndef QV_TOOLKIT_SCREEN_SCALE_H_
#define QV_TOOLKIT_SCREEN_SCALE_H_

#include "toolkit/widget.h"

namespace tk {

// DPI / 96 of `w`'s screen where pixel sizes follow the DPI, between 1 and
// 4; 1 elsewhere, and when Tk cannot tell.
double pixel_scale(const Widget& w);

// `px` (a size at 96 DPI) for `w`'s screen, rounded.
int scaled(const Widget& w, int px);

}  // namespace tk

#endif  // QV_TOOLKIT_SCREEN_SCALE_H_
