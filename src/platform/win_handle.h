// Windows-only pieces shared by the *_win.cpp files: an owning kernel
// handle and the Win32-error-to-exception step, as fd_posix.h is for the
// POSIX side. Not for code outside src/platform.
//
// Any thread. Failures are std::system_error in std::system_category with
// the Win32 error code and a message naming the step (and the file).
#ifndef QV_PLATFORM_WIN_HANDLE_H_
#define QV_PLATFORM_WIN_HANDLE_H_

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/utf8_path.h"

namespace platform::win {

// Throws std::system_error for the Win32 error `code` with `what`.
[[noreturn]] inline void throw_error(DWORD code, const std::string& what) {
  throw std::system_error(static_cast<int>(code), std::system_category(), what);
}
// The same with the file's path (as UTF-8) after `what`.
[[noreturn]] inline void throw_error(DWORD code, const std::string& what,
                                     const std::filesystem::path& path) {
  throw_error(code, what + " " + utf8(path));
}
// throw_error with the calling thread's last error.
[[noreturn]] inline void throw_last_error(const std::string& what) {
  throw_error(GetLastError(), what);
}
[[noreturn]] inline void throw_last_error(const std::string& what,
                                          const std::filesystem::path& path) {
  throw_error(GetLastError(), what, path);
}

// Writes all of `bytes` at the file's position, in pieces WriteFile can
// count. Throws naming `path`.
inline void write_all(HANDLE file, std::string_view bytes,
                      const std::filesystem::path& path) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(left, std::size_t{1} << 30));
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr)) {
      throw_last_error("cannot write", path);
    }
    // Do not spin on a write that takes nothing.
    if (written == 0) throw_error(ERROR_WRITE_FAULT, "cannot write", path);
    p += written;
    left -= written;
  }
}

// Owns a kernel handle: closes it on destruction unless released first.
// Movable, not copyable; null and INVALID_HANDLE_VALUE hold nothing.
class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& o) noexcept : h_(o.release()) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~Handle() { reset(); }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  // Gives the handle up without closing it.
  HANDLE release() {
    HANDLE h = h_;
    h_ = nullptr;
    return h;
  }
  // Closes the held handle (errors ignored) and holds `h`.
  void reset(HANDLE h = nullptr) {
    if (valid()) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_;
};

}  // namespace platform::win

#endif  // QV_PLATFORM_WIN_HANDLE_H_
