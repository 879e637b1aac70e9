// Names of the key symbols that key events carry, as Tk's %K gives them.
// Implemented in keysym_posix.cpp (Xlib) and keysym_win.cpp (Tk's own).
#ifndef QV_PLATFORM_KEYSYM_H_
#define QV_PLATFORM_KEYSYM_H_

#include <string>

namespace platform {

// Whether bindings take a key's symbol as its number (%N) and name it
// with keysym_name, rather than taking Tk's %K.
//
// X11: yes. Tk's %K asks Xlib's XKeysymToString, which makes up a new
// string ("U0627") for every Unicode symbol it has no name for and never
// frees it: a few dozen bytes kept per Arabic key pressed and released.
// Windows: no; Tk names keys from its own table there.
bool names_keysyms() noexcept;

// The name %K would give for symbol `keysym`: "BackSpace", "a",
// "Arabic_alef", "U0627"; "NoSymbol" for 0, "" for one without a name.
// Keeps nothing per call. Main thread only.
std::string keysym_name(unsigned long keysym);

}  // namespace platform

#endif  // QV_PLATFORM_KEYSYM_H_
