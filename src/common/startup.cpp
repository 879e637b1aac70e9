#include "common/startup.h"

#include <optional>
#include <system_error>

#include "helpers/log/log.h"
#include "platform/data_dir.h"
#include "platform/desktop.h"
#include "platform/platform.h"
#include "platform/utf8_path.h"
#include "theme/hooks.h"
#include "theme/style.h"
#include "toolkit/image.h"
#include "toolkit/interp.h"

namespace common {
namespace {

std::optional<std::filesystem::path>& bundle_override() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

}  // namespace

void log_background_error(std::string_view where,
                          const std::exception_ptr& error) {
  helpers::log_failure(where, helpers::describe_without_data(error));
}

void init() {
  theme::install();
  tk::set_background_error_handler(log_background_error);
}

void after_first_paint(const tk::Widget& anchor, std::function<void()> start) {
  tk::after(kNetworkStartMs, [anchor, start = std::move(start)] {
    if (anchor.exists()) start();
  });
}

const std::filesystem::path& bundle_dir() {
  if (bundle_override()) return *bundle_override();
  static const std::filesystem::path dir =
      platform::find_data_dir("links.json");
  return dir;
}

void set_bundle_dir(const std::filesystem::path& dir) {
  if (dir.empty()) {
    bundle_override().reset();
  } else {
    bundle_override() = dir;
  }
}

std::filesystem::path resource(std::initializer_list<std::string_view> parts) {
  std::filesystem::path p = bundle_dir();
  for (std::string_view part : parts) {
    p /= platform::u8path(part);
  }
  return p;
}

void dpi_aware() { platform::set_dpi_aware(); }

void set_window_icon(const tk::Widget& root) {
  std::filesystem::path icon = resource({platform::window_icon_file()});
  std::error_code ec;
  if (!std::filesystem::is_regular_file(icon, ec)) return;
  try {
    if (platform::window_icon_is_ico()) {
      const std::string file = platform::utf8(icon);
      // On the window itself first: that makes Tk create its native
      // window and send it the icon. "-default" sets the icon of the
      // native window class, which reaches this window only when its
      // native window already exists, and every toplevel made later.
      root.wm({"iconbitmap", file});
      root.wm({"iconbitmap", "-default", file});
    } else {
      // Tk keeps a copy of the pixels for this window and every later
      // one, so the image itself goes at once.
      root.wm({"iconphoto", "-default", tk::PhotoImage::from_file(icon)});
    }
  } catch (const tk::TclError&) {
    // An unusable icon file leaves Tk's own icon.
  }
}

void apply_style(const tk::Widget& root) { theme::style(root); }

}  // namespace common
