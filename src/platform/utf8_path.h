// UTF-8 text to a path and back, the one conversion every file name goes
// through: a plain std::string would be read in the ANSI code page on
// Windows, which cannot hold Arabic names. Any thread; never throws
// except std::bad_alloc.
#ifndef QV_PLATFORM_UTF8_PATH_H_
#define QV_PLATFORM_UTF8_PATH_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The path named by the UTF-8 text `text`.
inline std::filesystem::path u8path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The path as UTF-8 text.
inline std::string utf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform

#endif  // QV_PLATFORM_UTF8_PATH_H_
