// Clipboard shortcuts that work whatever keyboard layout is active, and
// an Arabic right-click menu for entry-like fields.
//
// Tk's own class bindings paste, copy and cut only for the Latin key
// symbols; with an Arabic layout the symbols are Arabic letters and the
// shortcuts would do nothing. The handler here works from the key code,
// which names the physical key in every layout. It serves the fields
// without the editing layer (Tk's plain entries and spin boxes, the
// entries of Tk's own dialogs, text boxes the layer is not on); a field
// with the layer is the layer's alone (toolkit/edit/field.h): its binding
// tag handles these keys, and the class bindings never see them. The
// right-click menu serves both, through virtual events.
//
// Main thread only. Handlers report Tk errors through the toolkit's
// callback error path, except where noted.
#ifndef QV_THEME_CLIPBOARD_KEYS_H_
#define QV_THEME_CLIPBOARD_KEYS_H_

#include <array>
#include <map>
#include <string>

#include "toolkit/value.h"
#include "toolkit/widget.h"
#include "toolkit/widgets.h"

namespace theme {

// Key code of a physical key (platform::clip_key_codes) to the virtual
// event it stands for: V <<Paste>>, C <<Copy>>, X <<Cut>>.
extern const std::map<int, std::string> CLIP_EVENTS;
// Key code of the physical A key: select all.
extern const int SELECT_ALL_KEY;

// Binding classes that get the shortcuts, in binding order. All but the
// last ("Text") also get the right-click menu.
inline constexpr std::array<const char*, 6> TEXT_CLASSES = {
    "Entry", "TEntry", "TCombobox", "Spinbox", "TSpinbox", "Text"};

// Adds _ctrl_key to the <Control-KeyPress> class binding of each of
// TEXT_CLASSES and _entry_menu to the <Button-3> binding of the
// entry-like ones, after Tk's own bindings. Also takes Ctrl+A out of
// <<LineStart>> (where X11's Tk puts it) so the A key reaches _ctrl_key
// and selects all, as it does on Windows. Acts once per root window
// (interpreter); later calls for the same root do nothing.
void clipboard_keys(const tk::Widget& root);

}  // namespace theme

#endif  // QV_THEME_CLIPBOARD_KEYS_H_
