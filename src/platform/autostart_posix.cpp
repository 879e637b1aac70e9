// POSIX side of autostart.h: desktop entries in the XDG autostart folder,
// which desktop sessions start when the user signs in.
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "platform/autostart.h"
#include "platform/platform.h"
#include "platform/spawn_posix.h"
#include "platform/utf8_path.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// $XDG_CONFIG_HOME/autostart; a relative or empty value does not count,
// as the base-directory rules say.
fs::path autostart_dir() {
  std::optional<std::string> config = env("XDG_CONFIG_HOME");
  if (config && !config->empty() && (*config)[0] == '/') {
    return u8path(*config) / "autostart";
  }
  return home_dir() / ".config" / "autostart";
}

fs::path entry_file(const std::string& name) {
  return autostart_dir() / u8path(name + ".desktop");
}

// One argument of an Exec key: quoted when it holds a reserved
// character, and inside the quotes '"', '`', '$' and '\' escaped with a
// backslash. '%' starts a field code, so it is doubled.
std::string exec_arg(const std::string& arg, bool always_quote) {
  constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string text;
  for (char c : arg) {
    if (c == '%') text += '%';
    text += c;
  }
  bool quote = always_quote || text.empty() ||
               text.find_first_of(reserved) != std::string::npos;
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The Exec value as the file holds it: the key's value is a string, whose
// own escapes (\\, \n, \t, \r) are applied over the argument quoting.
std::string exec_value(const fs::path& exe,
                       const std::vector<std::string>& args) {
  std::string line = exec_arg(utf8(exe), true);
  for (const std::string& a : args) line += " " + exec_arg(a, false);
  std::string out;
  for (char c : line) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Line breaks would end the key early.
std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

void ensure_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    throw std::system_error(
        ec ? ec : std::make_error_code(std::errc::not_a_directory),
        "cannot create " + dir.string());
  }
}

}  // namespace

std::string command_text(const fs::path& exe,
                         const std::vector<std::string>& args) {
  std::string text = "\"" + utf8(exe) + "\"";
  for (const std::string& a : args) text += " " + a;
  return text;
}

bool autostart_exists(const std::string& name) noexcept {
  try {
    struct stat st;
    return ::lstat(entry_file(name).c_str(), &st) == 0;
  } catch (...) {
    return false;
  }
}

void autostart_write(const std::string& name, const fs::path& exe,
                     const std::vector<std::string>& args) {
  const fs::path dir = autostart_dir();
  ensure_dir(dir);
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" +
      one_line(name) +
      "\n"
      "Exec=" +
      exec_value(exe, args) +
      "\n"
      "Terminal=false\n"
      "NoDisplay=true\n"
      "X-GNOME-Autostart-enabled=true\n";
  // The temporary name does not end in ".desktop", so a session that
  // starts meanwhile never reads it as an entry.
  atomic_write(entry_file(name), dir / u8path("." + name + ".desktop.tmp"),
               entry);
}

void autostart_remove(const std::string& name) {
  ensure_dir(autostart_dir());
  std::error_code ignored;
  fs::remove(entry_file(name), ignored);
}

void start_hidden(const fs::path& exe, const std::vector<std::string>& args) {
  std::vector<std::string> argv{exe.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  if (exe.empty() || !spawn_detached(argv)) {
    throw std::system_error(
        std::make_error_code(std::errc::no_such_file_or_directory),
        "cannot start " + exe.string());
  }
}

}  // namespace platform
