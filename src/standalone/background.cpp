#include "standalone/background.h"

#include "common/startup.h"

namespace standalone {

tk::Widget background_root(const std::string& class_name) {
  common::init();
  common::dpi_aware();
  tk::Widget root = tk::create_root({class_name});
  root.wm({"withdraw"});
  common::apply_style(root);
  common::set_window_icon(root);
  return root;
}

}  // namespace standalone
