#include "helpers/widgets/clipboard.h"

#include "toolkit/interp.h"

namespace helpers {

void copy_text(const tk::Widget& widget, const std::string& s) {
  tk::call({"clipboard", "clear", "-displayof", widget});
  // "--" keeps a text that begins with a hyphen from being read as an
  // option.
  tk::call({"clipboard", "append", "-displayof", widget, "--", s});
}

}  // namespace helpers
