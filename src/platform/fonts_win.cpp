#include "platform/fonts.h"
#include "platform/platform.h"
#include "platform/utf8_path.h"

namespace platform {

std::filesystem::path font_dir() {
  std::string windir = env("WINDIR").value_or("");
  return u8path(windir.empty() ? "C:\\Windows" : windir) / "Fonts";
}

std::optional<std::filesystem::path> installed_font(
    const std::string&, bool, const std::string& file_name) {
  std::filesystem::path p = font_dir() / u8path(file_name);
  std::error_code ec;
  if (std::filesystem::is_regular_file(p, ec)) return p;
  return std::nullopt;
}

}  // namespace platform
