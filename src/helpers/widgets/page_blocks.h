// The blocks every tool page is built from, laid out right to left: a
// block anchors at the right (east) edge, and in a row the first packed
// widget sits at the right edge.
//
// Main thread only; Tk errors are thrown as tk::TclError.
#ifndef QV_HELPERS_WIDGETS_PAGE_BLOCKS_H_
#define QV_HELPERS_WIDGETS_PAGE_BLOCKS_H_

#include <string>
#include <string_view>

#include "theme/palette.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"

namespace helpers {

// The suite's font family (the theme's); its heavier and lighter faces
// are named by " Semibold" and " Light" after it.
using theme::FONT;

// A Tk font description: FONT with `face` (empty, " Semibold" or
// " Light") at `size` points.
tk::Value tk_font(int size, std::string_view face = "");

// Title (Title.TLabel) and wrapped description (Desc.TLabel), both east.
void header(const tk::Widget& parent, const std::string& title,
            const std::string& description);

// A themed frame packed to fill the width with `pady` pixels (at 96 DPI)
// above and below.
tk::Widget row(const tk::Widget& parent, int pady = 4);

// A label at the right with an entry bound to `var` to its left. The
// entry is centred unless `entry_opts` holds its own justify option.
tk::Widget labeled(const tk::Widget& parent, const std::string& label,
                   const tk::StringVar& var, int width = 14,
                   const tk::Options& entry_opts = {});

// A word-wrapped text box with the right-justifying tag "r".
tk::Text result_box(const tk::Widget& parent, int height = 14);

// Replaces the whole content of `box` with `text` (tag "r"); leaves the
// box editable.
void set_text(const tk::Text& box, const std::string& text);

}  // namespace helpers

#endif  // QV_HELPERS_WIDGETS_PAGE_BLOCKS_H_
