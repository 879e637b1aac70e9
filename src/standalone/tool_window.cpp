#include "standalone/tool_window.h"

#include "common/frame.h"
#include "common/identity.h"
#include "common/startup.h"
#include "common/update_notice.h"
#include "toolkit/widgets.h"

namespace standalone {

ToolWindow::ToolWindow(ToolSpec spec) : spec_(std::move(spec)) {
  common::init();
  // DPI first, so every size Tk measures follows the real scaling.
  common::dpi_aware();
  root_ = tk::create_root({spec_.pid});
  root_.wm({"title", spec_.name + " — " + common::BRAND});
  root_.wm({"geometry", "1000x760"});
  root_.wm({"minsize", 780, 540});
  // Before the style: its dark title bar makes Tk create the native
  // window, and on Windows an icon set after that never reaches it.
  common::set_window_icon(root_);
  common::apply_style(root_);
  // Header and footer are packed before the content frame so they keep
  // their height when the window shrinks.
  tk::Widget buttons = common::brand_header(root_, spec_.name, spec_.category);
  common::footer(root_);
  // Its button goes into the header's button frame, so after the header.
  common::update_button(buttons, spec_.pid);
  content_ = tk::make(root_, "ttk::frame", {{"padding", 24}});
  content_.pack({{"fill", "both"}, {"expand", true}});
  render();
}

void ToolWindow::render() {
  for (const tk::Widget& child : content_.children()) child.destroy();
  tool_.reset();
  tool_ = spec_.make();
  tool_->build(content_);
}

}  // namespace standalone
