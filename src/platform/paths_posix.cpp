// POSIX side of the environment and path functions in platform.h.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "platform/utf8_path.h"

namespace platform {

std::optional<std::string> env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
  int rc = value ? ::setenv(name.c_str(), value->c_str(), 1)
                 : ::unsetenv(name.c_str());
  if (rc != 0) {
    throw std::system_error(errno, std::generic_category(),
                            "cannot set environment variable " + name);
  }
}

namespace {

// The home folder recorded in the password database, or empty.
std::filesystem::path password_home() {
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
  // The hint may be too small (or absent); ERANGE asks for a bigger buffer.
  while (true) {
    passwd entry{};
    passwd* found = nullptr;
    int rc =
        ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc == EINTR) continue;
    if (rc != 0 || found == nullptr || entry.pw_dir == nullptr ||
        entry.pw_dir[0] == '\0') {
      return {};
    }
    return std::filesystem::path(entry.pw_dir);
  }
}

}  // namespace

std::filesystem::path home_dir() {
  try {
    if (auto home = env("HOME"); home && !home->empty()) return *home;
    if (auto home = password_home(); !home.empty()) return home;
  } catch (...) {
    // Out of memory: fall through to the last resort.
  }
  return ".";
}

std::filesystem::path app_data_base() {
  try {
    if (auto appdata = env("APPDATA"); appdata && !appdata->empty()) {
      return *appdata;
    }
    // The base directory spec ignores a relative XDG_DATA_HOME.
    if (auto xdg = env("XDG_DATA_HOME");
        xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
      return *xdg;
    }
  } catch (...) {
    // Out of memory: the default below is still a sensible answer.
  }
  return home_dir() / ".local" / "share";
}

namespace {

// True when `dir` is a folder that earlier versions filled with our data.
bool holds_our_data(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  return std::filesystem::is_directory(dir / "data", ec) ||
         std::filesystem::exists(dir / "links_cache.json", ec);
}

}  // namespace

std::filesystem::path app_folder(std::string_view name) {
  const std::filesystem::path leaf = u8path(name);
  const std::filesystem::path folder = app_data_base() / leaf;
  try {
    if (auto appdata = env("APPDATA"); appdata && !appdata->empty()) {
      return folder;
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, ec)))
      return folder;
    const std::filesystem::path old = home_dir() / leaf;
    if (old == folder || !holds_our_data(old)) return folder;
    std::filesystem::create_directories(folder.parent_path(), ec);
    // rename() is atomic within one file system; across file systems it
    // fails and the old folder simply stays in use.
    if (::rename(old.c_str(), folder.c_str()) == 0) return folder;
    // Another copy of the program may have moved it a moment ago.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, ec)))
      return folder;
    return old;
  } catch (...) {
    return folder;
  }
}

// X11 scales through Tk's own "tk scaling"; there is nothing to ask for.
void set_dpi_aware() noexcept {}

std::filesystem::path executable_path() noexcept {
  try {
    std::vector<char> buffer(256);
    // readlink does not say how long the link is; a full buffer may mean it
    // was cut short, so grow until the result fits with room to spare.
    while (buffer.size() <= (1u << 16)) {
      ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
      if (n < 0) return {};
      if (static_cast<std::size_t>(n) < buffer.size()) {
        return std::filesystem::path(
            std::string(buffer.data(), static_cast<std::size_t>(n)));
      }
      buffer.resize(buffer.size() * 2);
    }
  } catch (...) {
  }
  return {};
}

}  // namespace platform
