// X11 side of key symbol names: Xlib's XKeysymToString, without the
// string it leaves behind for unnamed Unicode symbols.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "platform/keysym.h"

namespace platform {

bool names_keysyms() noexcept { return true; }

std::string keysym_name(unsigned long keysym) {
  if (keysym == 0) return "NoSymbol";  // as Tk names it
  char* name = XKeysymToString(static_cast<KeySym>(keysym));
  if (name == nullptr) return {};
  std::string out(name);
  // Named symbols come from Xlib's tables. An unnamed Unicode one gets
  // "U" and its code in hex in a string allocated for this call alone,
  // which no table name can look like: that one is ours to free.
  if (keysym >= 0x1000100 && keysym <= 0x110ffff) {
    const unsigned long code = keysym & 0xffffff;
    char made_up[16];
    std::snprintf(made_up, sizeof made_up, code > 0xffff ? "U%08lX" : "U%04lX",
                  code);
    if (out == made_up) XFree(name);
  }
  return out;
}

}  // namespace platform
