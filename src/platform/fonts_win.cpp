#include "platform/fonts.h"
#include "platform/platform.h"

namespace platform {
namespace {

std::filesystem::path from_utf8(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

}  // namespace

const std::filesystem::path& font_dir() {
  static const std::filesystem::path dir =
      from_utf8(env("WINDIR").value_or("C:\\Windows")) / "Fonts";
  return dir;
}

std::optional<std::filesystem::path> installed_font(
    const std::string&, bool, const std::string& file_name) {
  std::filesystem::path p = font_dir() / from_utf8(file_name);
  std::error_code ec;
  if (std::filesystem::is_regular_file(p, ec)) return p;
  return std::nullopt;
}

}  // namespace platform
