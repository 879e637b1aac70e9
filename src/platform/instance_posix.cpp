// POSIX side of instance.h: flock on files in the user's runtime folder,
// and a Unix-domain socket beside a program's lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/instance.h"
#include "platform/platform.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A folder only this user can enter: owned by us, no rights for group or
// others, not a symbolic link.
bool private_dir(const std::string& dir) {
  struct stat st;
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR (per user, private), else "qorvane-<uid>" made private
// in the temporary folder. Empty when neither can be had.
std::string runtime_dir() {
  if (std::optional<std::string> dir = env("XDG_RUNTIME_DIR");
      dir && !dir->empty() && (*dir)[0] == '/' && private_dir(*dir)) {
    return *dir;
  }
  std::error_code ec;
  std::string fallback =
      (fs::temp_directory_path(ec) / ("qorvane-" + std::to_string(::getuid())))
          .string();
  if (ec) return {};
  if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return private_dir(fallback) ? fallback : std::string();
}

// `name` as one file name: bytes outside [A-Za-z0-9._-] as %XX, bounded
// so the whole name stays within NAME_MAX.
std::string file_name(const std::string& prefix, const std::string& name,
                      const std::string& suffix) {
  std::string out = prefix;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
    if (out.size() > 200) break;
  }
  return out + suffix;
}

enum class Lock { held, taken_elsewhere, failed };

// Opens (creating) `path` and takes an exclusive flock without waiting.
// The descriptor is closed on exec, so started programs never inherit
// the lock; on success it stays open until the process ends. On failure
// `err` (when given) gets the errno.
Lock take_lock(const std::string& path, int* fd_out, int* err_out = nullptr) {
  int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (err_out != nullptr) *err_out = errno;
    return Lock::failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EINTR) continue;
    ::close(fd);
    if (err_out != nullptr) *err_out = err;
    return err == EWOULDBLOCK ? Lock::taken_elsewhere : Lock::failed;
  }
  *fd_out = fd;
  return Lock::held;
}

bool socket_address(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size());
  return true;
}

// The first copy: holds the lock and listens on the socket beside it.
class PosixFirstCopy : public FirstCopy {
 public:
  PosixFirstCopy(int lock_fd, int listen_fd)
      : lock_fd_(lock_fd), listen_fd_(listen_fd) {}
  ~PosixFirstCopy() override {
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }

  bool take_raise_requests() noexcept override {
    bool asked = false;
    if (listen_fd_ < 0) return false;
    for (;;) {
      int peer = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) {
        if (errno == EINTR) continue;
        return asked;  // EAGAIN: no one else is waiting
      }
      // The folder is private already; the credentials make sure.
      ucred cred{};
      socklen_t len = sizeof cred;
      if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
          cred.uid == ::getuid()) {
        asked = true;
      }
      ::close(peer);
    }
  }

 private:
  int lock_fd_;
  int listen_fd_;
};

// The program's lock in its data folder, for when the runtime folder
// cannot be used. Nobody listens there: a later copy just ends.
void claim_in_data_folder(const std::string& program, const fs::path& folder,
                          ProgramClaim& out) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    out.why = "cannot create the data folder: " + ec.message();
    return;
  }
  // The user's own folder (a link to one counts): another user's could
  // hand us a lock that means nothing.
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::getuid()) {
    out.why = "the data folder is not the user's own";
    return;
  }
  int fd = -1;
  int err = 0;
  switch (take_lock((folder / file_name("VLM_app_", program, ".lock")).string(),
                    &fd, &err)) {
    case Lock::held:
      out.claim = Claim::first;
      out.copy = std::make_unique<PosixFirstCopy>(fd, -1);
      return;
    case Lock::taken_elsewhere:
      out.claim = Claim::later;
      return;
    case Lock::failed:
      out.why = "cannot lock in the data folder: " +
                std::generic_category().message(err);
      return;
  }
}

// Asks the copy listening on `path` to come forward; nothing when no one
// listens (it may still be starting).
void knock(const std::string& path) {
  sockaddr_un addr;
  if (!socket_address(path, &addr)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  while (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
         errno == EINTR) {
  }
  ::close(fd);
}

int listen_on(const std::string& path) {
  sockaddr_un addr;
  if (!socket_address(path, &addr)) return -1;
  // Left by a copy that was killed; we hold the lock, so it is no one's.
  ::unlink(path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool hold_job_lock(const std::string& name) noexcept {
  try {
    std::string dir = runtime_dir();
    if (dir.empty()) return true;
    int fd = -1;
    // Held until the process ends: the descriptor is never closed.
    return take_lock(dir + "/" + file_name("VLM_", name, ""), &fd) !=
           Lock::taken_elsewhere;
  } catch (...) {
    return true;
  }
}

ProgramClaim claim_program(const std::string& program, const std::string&,
                           const fs::path& data_folder) noexcept {
  ProgramClaim out;
  try {
    if (std::string dir = runtime_dir(); !dir.empty()) {
      std::string base = dir + "/" + file_name("VLM_app_", program, "");
      int lock_fd = -1;
      switch (take_lock(base + ".lock", &lock_fd)) {
        case Lock::taken_elsewhere:
          out.claim = Claim::later;
          knock(base + ".sock");
          return out;
        case Lock::held:
          // Set first: should memory run out below, the lock is still held
          // (its descriptor is never closed) and this is still the first.
          out.claim = Claim::first;
          out.copy = std::make_unique<PosixFirstCopy>(
              lock_fd, listen_on(base + ".sock"));
          return out;
        case Lock::failed:
          break;
      }
    }
    // A runtime folder made by someone else, or one we cannot lock in.
    claim_in_data_folder(program, data_folder, out);
  } catch (...) {
    // Out of memory: `out` says how far it got (no_lock before any lock).
  }
  return out;
}

}  // namespace platform
