#include "helpers/widgets/clipboard.h"

#include "toolkit/widgets.h"

namespace helpers {

void copy_text(const tk::Widget& widget, const std::string& s) {
  // The toolkit's clipboard serves every text type in UTF-8; the program
  // has one display, the one `widget` is on.
  (void)widget;
  tk::clipboard_clear();
  tk::clipboard_append(s);
}

}  // namespace helpers
