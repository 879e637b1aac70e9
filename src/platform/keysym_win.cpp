// Windows side of key symbol names: bindings take Tk's %K here, which
// names keys from Tk's own table.
#include <string>

#include "platform/keysym.h"

namespace platform {

bool names_keysyms() noexcept { return false; }

std::string keysym_name(unsigned long keysym) {
  return keysym == 0 ? "NoSymbol" : "";
}

}  // namespace platform
