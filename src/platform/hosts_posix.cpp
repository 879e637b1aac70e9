// POSIX side of hosts.h: /etc/hosts with LF line ends, written in place
// (it is often a mount point, which a rename could not replace).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "platform/capture.h"
#include "platform/fd_posix.h"
#include "platform/hosts.h"

namespace platform {
namespace {

using posix::Fd;
using posix::throw_errno;
using posix::write_all;

// Writes, flushes and closes `fd`.
void finish(Fd fd, std::string_view bytes, const std::filesystem::path& path,
            bool truncate) {
  write_all(fd.get(), bytes, path);
  if (truncate &&
      ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) {
    throw_errno(errno, "cannot cut", path);
  }
  while (::fsync(fd.get()) != 0) {
    // Devices and pipes cannot be flushed; that is no failure.
    if (errno == EINTR) continue;
    if (errno == EINVAL || errno == EROFS) break;
    throw_errno(errno, "cannot flush", path);
  }
  if (::close(fd.release()) != 0 && errno != EINTR)
    throw_errno(errno, "cannot close", path);
}

// The fixed script of the elevated copy. Both paths arrive as its own
// arguments ($1 the prepared file, $2 the hosts file), never as text of
// the script.
constexpr const char* kCopyScript =
    "cp -- \"$1\" \"$2\" >/dev/null 2>&1; "
    "if command -v resolvectl >/dev/null 2>&1; then "
    "resolvectl flush-caches >/dev/null 2>&1; fi; "
    "rm -f -- \"$1\"";

}  // namespace

std::filesystem::path hosts_path() { return "/etc/hosts"; }

std::string_view hosts_line_end() noexcept { return "\n"; }

void overwrite_file(const std::filesystem::path& path, std::string_view bytes) {
  // No O_TRUNC: the old content goes only once the new is written.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw_errno(errno, "cannot open", path);
  finish(std::move(fd), bytes, path, true);
}

void create_new_file(const std::filesystem::path& path,
                     std::string_view bytes) {
  Fd fd(::open(path.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw_errno(errno, "cannot create", path);
  // The umask may have taken rights the copy onto a missing hosts file
  // would pass on; 0644 is what a hosts file has.
  ::fchmod(fd.get(), 0644);
  try {
    finish(std::move(fd), bytes, path, false);
  } catch (...) {
    // Ours alone (O_EXCL made it): a partial copy must not stay.
    ::unlink(path.c_str());
    throw;
  }
}

ElevatedCommand hosts_copy_command(const std::filesystem::path& tmp,
                                   const std::filesystem::path& hosts) {
  for (const std::string& p : {tmp.string(), hosts.string()}) {
    if (p.empty() || p.find('\0') != std::string::npos) {
      throw std::invalid_argument("unusable path for the hosts copy");
    }
  }
  return {"/bin/sh",
          join_params({"-c", kCopyScript, "sh", tmp.string(), hosts.string()})};
}

void flush_dns() noexcept {
  try {
    run_program({"resolvectl", "flush-caches"}, 60);
  } catch (...) {
    // Not installed, no resolver service, or no answer: nothing to flush.
  }
}

}  // namespace platform
