// What clipboard_keys.h's module and its tests use beyond its public
// contract; nothing else includes this.
#ifndef QV_THEME_CLIPBOARD_KEYS_INTERNAL_H_
#define QV_THEME_CLIPBOARD_KEYS_INTERNAL_H_

#include <array>
#include <map>
#include <string>

#include "theme/clipboard_keys.h"
#include "toolkit/value.h"
#include "toolkit/widget.h"
#include "toolkit/widgets.h"

namespace theme {

// <Control-KeyPress> handler. The A key selects all in e.widget; the V, C
// and X keys generate <<Paste>>, <<Copy>>, <<Cut>> on it unless the key
// symbol is the Latin letter (then Tk's own bindings do it, and doing it
// here too would paste twice). Sets e.stop when it acted. Leaves a field
// with the editing layer alone: its keys are the layer's.
void _ctrl_key(tk::Event& e);

// Selects the whole content of the widget at `path`: a text widget's text
// without its final newline (insertion cursor left alone), or an
// entry-like field's content with the cursor moved to the end; a field
// with the editing layer gets <<SelectAll>>, which the layer handles. Tk
// errors (no such widget, a widget that supports neither) are swallowed.
void _select_all(const std::string& path);

// <Button-3> handler: builds the menu for e.widget, gives the field the
// keyboard focus and pops the menu up at the pointer. Does not stop the
// event.
void _entry_menu(tk::Event& e);

// The right-click menu of the field at `path`, a new classic menu without
// tear-off: "لصق" and "قص" (only when the field's -state is neither
// "readonly" nor "disabled"; an unreadable state counts as editable),
// "نسخ", a separator and "تحديد الكل". The menu is a child of the field
// when the toolkit knows it (of the root otherwise); the field's previous
// menu is destroyed first. Throws tk::TclError.
tk::Menu _build_entry_menu(const std::string& path);

}  // namespace theme

#endif  // QV_THEME_CLIPBOARD_KEYS_INTERNAL_H_
