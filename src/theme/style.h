// The dark style sheet of the themed (ttk) widgets, which take their look
// from styles rather than from the options the colour translation sees.
//
// Main thread only.
#ifndef QV_THEME_STYLE_H_
#define QV_THEME_STYLE_H_

#include "toolkit/widget.h"

namespace theme {

// Applies the whole sheet to the Tk application of `root`: selects the
// clam theme, configures the default style of every themed class the
// tools use and the named styles (Title.TLabel, Desc.TLabel, Cat.TLabel,
// Card.TFrame, Accent.TButton, Card.TButton, Ghost.TButton, Nav.Treeview)
// with their state maps, adds the option database entries that colour
// combobox drop-down lists and classic menus, sets the root's background,
// darkens its title bar and binds the clipboard keys (once per root).
// Its paddings, borders and row heights are pixels at 96 DPI grown by
// tk::pixel_scale() as it is at the call.
//
// Applying it again sets the same values again and binds nothing twice.
// A Tk error ends it early and is thrown as tk::TclError; the title-bar
// step never throws.
void style(const tk::Widget& root);

}  // namespace theme

#endif  // QV_THEME_STYLE_H_
