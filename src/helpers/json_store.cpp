#include "helpers/json_store.h"

#include <fstream>
#include <system_error>

#include "platform/platform.h"

namespace helpers {

namespace {

// A UTF-8 name as a path; std::string would be taken as the ANSI code page
// on Windows.
std::filesystem::path utf8_path(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// The whole file as bytes, or false when it cannot be read completely.
bool read_bytes(const std::filesystem::path& path, std::string& out) {
  std::error_code ec;
  // Opening a folder succeeds on some systems; only plain files count.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad() || !in.eof()) return false;
  out = std::move(bytes);
  return true;
}

}  // namespace

std::filesystem::path app_dir() {
  std::filesystem::path dir =
      platform::app_data_base() / utf8_path(APP_DIR_NAME);
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path data_path(std::string_view name) {
  // Created on every call so that a folder removed while the program runs
  // comes back with the next load or save.
  std::filesystem::path dir = app_dir() / "data";
  std::filesystem::create_directories(dir);
  return dir / utf8_path(name);
}

std::string dump_json(const Json& value) {
  // Invalid UTF-8 in a string cannot be stored as JSON; saving it as U+FFFD
  // beats losing the whole save.
  std::string compact_lines =
      value.dump(1, ' ', false, Json::error_handler_t::replace);
  // A raw line feed only ever separates lines: inside strings it is written
  // as the escape \n.
  std::string out;
  out.reserve(compact_lines.size() + compact_lines.size() / 8);
  for (char c : compact_lines) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

bool parse_json(std::string_view bytes, Json& out) {
  // The parser would skip a byte-order mark silently; the stored layout has
  // none, so one means the file came from elsewhere.
  if (bytes.starts_with("\xEF\xBB\xBF")) return false;
  // The parser takes a NUL byte for the end of the input and would accept
  // "{}\0garbage". JSON has no place for a raw NUL, so any one is an error.
  if (bytes.find('\0') != std::string_view::npos) return false;
  // The parser rejects invalid UTF-8 inside strings, and any byte past
  // ASCII outside them, so no separate check is needed.
  Json parsed = Json::parse(bytes.begin(), bytes.end(), nullptr,
                            /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return false;
  out = std::move(parsed);
  return true;
}

Json load_json(std::string_view name, Json def) {
  try {
    std::string bytes;
    Json value;
    if (read_bytes(data_path(name), bytes) && parse_json(bytes, value)) {
      return value;
    }
  } catch (...) {
    // The folder cannot be created or memory ran out: the default it is.
  }
  return def;
}

void save_json(std::string_view name, const Json& value) {
  std::filesystem::path target = data_path(name);
  std::filesystem::path tmp = target;
  tmp += ".tmp";
  platform::atomic_write(target, tmp, dump_json(value));
}

void keep_aside(std::string_view name) {
  std::filesystem::path file = data_path(name);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::filesystem::path aside = file;
  aside += ".bad";
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".bad." + std::to_string(n);
  }
  std::filesystem::copy_file(file, aside);
}

}  // namespace helpers
