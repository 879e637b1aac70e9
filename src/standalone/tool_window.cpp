#include "standalone/tool_window.h"

#include <algorithm>
#include <string>

#include "common/frame.h"
#include "common/identity.h"
#include "common/startup.h"
#include "common/update_notice.h"
#include "standalone/single_copy.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace standalone {

ToolWindow::ToolWindow(ToolSpec spec) : spec_(std::move(spec)) {
  common::init();
  // DPI first, so every size Tk measures follows the real scaling.
  common::dpi_aware();
  root_ = tk::create_root({spec_.pid});
  root_.wm({"title", window_title(spec_)});
  // Sizes at 96 DPI (grown with the screen's DPI, which create_root
  // measured), never past the screen (less its task bar and title).
  const int width = std::min(tk::px(1000), root_.winfo_int("screenwidth"));
  const int height =
      std::min(tk::px(760), root_.winfo_int("screenheight") - tk::px(80));
  root_.wm({"geometry", std::to_string(width) + "x" + std::to_string(height)});
  root_.wm(
      {"minsize", std::min(tk::px(780), width), std::min(tk::px(540), height)});
  // The icon before the style, so the dark title bar's redraw shows it.
  common::set_window_icon(root_);
  common::apply_style(root_);
  // Header and footer are packed before the content frame so they keep
  // their height when the window shrinks.
  tk::Widget buttons = common::brand_header(root_, spec_.name, spec_.category);
  common::footer(root_);
  // Its button goes into the header's button frame, so after the header.
  common::update_button(buttons, spec_.pid);
  content_ = tk::make(root_, "ttk::frame", {{"padding", tk::px(24)}});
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
