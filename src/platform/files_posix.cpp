// POSIX side of atomic_write: write a temporary file, make it durable, then
// rename it over the target, which POSIX guarantees to be atomic. And of
// write_in_place, which rewrites a plain file where it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/fd_posix.h"
#include "platform/platform.h"
#include "platform/portable.h"

namespace platform {

namespace {

using posix::Fd;
using posix::throw_errno;
using posix::write_all;

void fsync_retrying(int fd, const char* what,
                    const std::filesystem::path& path) {
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    throw_errno(errno, what, path);
  }
}

// Writes, flushes and closes `tmp`. Leaves nothing open on failure.
void write_tmp(const std::filesystem::path& tmp, std::string_view bytes) {
  // 0644 before the umask: the same rights a freshly saved file would get.
  Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw_errno(errno, "cannot create", tmp);
  write_all(fd.get(), bytes, tmp);
  fsync_retrying(fd.get(), "cannot flush", tmp);
  // Some file systems (NFS) report write errors only at close. On Linux an
  // EINTR from close still releases the descriptor, and the data has
  // already been flushed, so it is not a failure.
  if (::close(fd.release()) != 0 && errno != EINTR) {
    throw_errno(errno, "cannot close", tmp);
  }
}

}  // namespace

WriteFault write_fault(const std::error_code& code) noexcept {
  return portable::errno_write_fault(code);
}

void atomic_write(const std::filesystem::path& target,
                  const std::filesystem::path& tmp, std::string_view bytes) {
  try {
    write_tmp(tmp, bytes);
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
      throw_errno(errno, "cannot replace", target);
    }
  } catch (...) {
    // Best effort: a stale tmp is harmless, but tidier gone.
    ::unlink(tmp.c_str());
    throw;
  }

  // The rename lives in the folder; without flushing it a power cut could
  // bring back the old name.
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) throw_errno(errno, "cannot open folder", folder);
  while (::fsync(dir.get()) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot flush a folder; they say EINVAL.
    if (errno == EINVAL) break;
    throw_errno(errno, "cannot flush folder", folder);
  }
}

void write_in_place(const std::filesystem::path& path, std::string_view bytes) {
  // Without O_NONBLOCK, opening a FIFO for writing waits for a reader, for
  // ever if none comes; with it the open fails or the check below refuses.
  // O_NOFOLLOW: a link swapped in after the caller resolved the path is
  // refused, not followed. No O_TRUNC: nothing is cut before the check.
  Fd fd(::open(path.c_str(),
               O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw_errno(errno, "cannot open", path);
  struct stat st = {};
  if (::fstat(fd.get(), &st) != 0) throw_errno(errno, "cannot inspect", path);
  if (!S_ISREG(st.st_mode)) throw_errno(EINVAL, "not a plain file", path);
  while (::ftruncate(fd.get(), 0) != 0) {
    if (errno == EINTR) continue;
    throw_errno(errno, "cannot empty", path);
  }
  write_all(fd.get(), bytes, path);
  if (::close(fd.release()) != 0 && errno != EINTR) {
    throw_errno(errno, "cannot close", path);
  }
}

}  // namespace platform
