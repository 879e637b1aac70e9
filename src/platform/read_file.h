// Reading a whole file, the one reader every file the program reads back
// (data files, the links cache and settings, certificate files) goes
// through. Any thread.
#ifndef QV_PLATFORM_READ_FILE_H_
#define QV_PLATFORM_READ_FILE_H_

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

// The bytes of the plain file at `path`, or nullopt when it is missing,
// not a plain file (opening a folder succeeds on some systems) or cannot
// be read to its end. Throws only std::bad_alloc.
inline std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad() || !in.eof()) return std::nullopt;
  return bytes;
}

}  // namespace platform

#endif  // QV_PLATFORM_READ_FILE_H_
