// The bars that frame every tool window: the header at the top and the
// footer at the bottom.
//
// Main thread only.
#ifndef QV_COMMON_FRAME_H_
#define QV_COMMON_FRAME_H_

#include <string>

#include "toolkit/widget.h"

namespace common {

// Packs the header bar (and its 1-pixel line) against the top edge of
// `root`: the tool's title and subtitle at the right. Gives the header's
// left frame, where buttons go (packed at its left side).
tk::Widget brand_header(const tk::Widget& root, const std::string& title,
                        const std::string& subtitle);

// Packs the footer bar (and its line) against the bottom edge of `root`,
// with the program version at the right.
tk::Widget footer(const tk::Widget& root);

}  // namespace common

#endif  // QV_COMMON_FRAME_H_
