#include "common/startup.h"

#include <optional>
#include <system_error>

#include "platform/desktop.h"
#include "platform/platform.h"
#include "platform/utf8_path.h"
#include "theme/hooks.h"
#include "theme/style.h"
#include "toolkit/image.h"

#ifndef QV_INSTALL_DATA_DIR
#define QV_INSTALL_DATA_DIR ""
#endif

namespace common {
namespace {

std::optional<std::filesystem::path>& bundle_override() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

std::filesystem::path find_bundle_dir() {
  std::error_code ec;
  std::filesystem::path exe_dir = platform::executable_path().parent_path();
  if (!exe_dir.empty() && std::filesystem::exists(exe_dir / "links.json", ec)) {
    return exe_dir;
  }
  // An installed program (the Linux package, cmake --install) keeps its
  // resources in ../share/qorvane beside its bin folder, whatever prefix
  // it was installed under; the configured prefix is the last guess.
  if (!exe_dir.empty()) {
    std::filesystem::path beside = exe_dir.parent_path() / "share" / "qorvane";
    if (std::filesystem::exists(beside / "links.json", ec)) return beside;
  }
  std::filesystem::path installed = QV_INSTALL_DATA_DIR;
  if (!installed.empty() && std::filesystem::exists(installed, ec)) {
    return installed;
  }
  return exe_dir;
}

}  // namespace

void init() { theme::install(); }

const std::filesystem::path& bundle_dir() {
  if (bundle_override()) return *bundle_override();
  static const std::filesystem::path dir = find_bundle_dir();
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
      // Kept for the life of the process (never destroyed at exit, when
      // Tcl may be gone): windows created later take the same picture.
      static auto* image = new std::optional<tk::PhotoImage>;
      *image = tk::PhotoImage::from_file(icon);
      root.wm({"iconphoto", "-default", **image});
    }
  } catch (const tk::TclError&) {
    // An unusable icon file leaves Tk's own icon.
  }
}

void apply_style(const tk::Widget& root) { theme::style(root); }

}  // namespace common
