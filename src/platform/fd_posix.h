// POSIX-only pieces shared by the *_posix.cpp files: an owning file
// descriptor, pipes and the null device, and the errno-to-exception step. Not
// for code outside src/platform.
#ifndef QV_PLATFORM_FD_POSIX_H_
#define QV_PLATFORM_FD_POSIX_H_

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::posix {

// Throws std::system_error for `err` with `what` as its message.
[[noreturn]] inline void throw_errno(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}
// The same with the file's path after `what`.
[[noreturn]] inline void throw_errno(int err, const std::string& what,
                                     const std::filesystem::path& path) {
  throw_errno(err, what + " " + path.string());
}

// Writes all of `bytes` to `fd` from its start (offset 0), retrying after
// signals and short writes. Throws std::system_error naming `path`.
inline void write_all(int fd, std::string_view bytes,
                      const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, "cannot write", path);
    }
    // A regular file never takes zero bytes of a non-empty write; do not
    // spin if one does.
    if (n == 0) throw_errno(EIO, "cannot write", path);
    done += static_cast<std::size_t>(n);
  }
}

// Owns a descriptor: closes it on destruction unless released first.
// Movable, not copyable; -1 holds nothing.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept {
    reset(o.release());
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  // Gives the descriptor up without closing it.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the held descriptor (errors ignored) and holds `fd`.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Both ends of a pipe, closed on exec.
struct Pipe {
  Fd read, write;
};

// A new pipe whose ends are closed on exec. Throws std::system_error.
inline Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw_errno(errno, "pipe");
  Pipe p;
  p.read.reset(fds[0]);
  p.write.reset(fds[1]);
  return p;
}

// The null device opened with `flags`, closed on exec. Throws
// std::system_error.
inline Fd open_null(int flags) {
  Fd fd(::open("/dev/null", flags | O_CLOEXEC));
  if (fd.get() < 0) throw_errno(errno, "/dev/null");
  return fd;
}

}  // namespace platform::posix

#endif  // QV_PLATFORM_FD_POSIX_H_
