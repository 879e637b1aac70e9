#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/opener.h"
#include "platform/search_path.h"
#include "platform/spawn_posix.h"

namespace platform {

void shell_open(const std::string& path) {
  auto fail = [&](int err, const char* what) {
    throw std::system_error(err, std::generic_category(),
                            std::string(what) + " \"" + path + "\"");
  };
  // A NUL would cut the path short and open some other file.
  if (path.empty() || path.find('\0') != std::string::npos) {
    fail(EINVAL, "cannot open");
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) fail(errno, "cannot open");
  // A relative path that starts with "-" would read as an option to the
  // opener or to a script's interpreter; "./" keeps it the same file.
  std::string arg = path[0] == '-' ? "./" + path : path;
  posix::SpawnOptions options;
  options.group = posix::SpawnOptions::Group::own_session;
  std::vector<std::string> argv;
  if (S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0) {
    argv = {arg};
  } else if (std::string opener = find_in_path("xdg-open"); !opener.empty()) {
    argv = {opener, arg};
  } else if (opener = find_in_path("gio"); !opener.empty()) {
    argv = {opener, "open", arg};
  } else {
    fail(ENOEXEC, "no program opened");
  }
  posix::reap_later(posix::spawn(argv[0], argv, options));
}

bool open_path(const std::string& path) noexcept {
  try {
    shell_open(path);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
