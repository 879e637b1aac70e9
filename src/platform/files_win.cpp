// Windows side of atomic_write: write a temporary file, flush it, then
// MoveFileExW it over the target. With MOVEFILE_REPLACE_EXISTING on one
// volume this is a rename of the directory entry, so readers see the old or
// the new file whole; MOVEFILE_WRITE_THROUGH waits until it is on disk.
// And of write_in_place, which rewrites a plain file where it is.
#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/platform.h"
#include "platform/portable.h"
#include "platform/utf8_path.h"
#include "platform/win_handle.h"

namespace platform {

namespace {

using win::Handle;
using win::throw_error;
using win::throw_last_error;
using win::write_all;

// Writes, flushes and closes `tmp`. Leaves nothing open on failure.
void write_tmp(const std::filesystem::path& tmp, std::string_view bytes) {
  // No sharing: nobody should read a half-written temporary file.
  Handle file(CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw_last_error("cannot create", tmp);

  write_all(file.get(), bytes, tmp);
  if (!FlushFileBuffers(file.get())) throw_last_error("cannot flush", tmp);
  if (!CloseHandle(file.release())) throw_last_error("cannot close", tmp);
}

}  // namespace

// ERROR_DISK_QUOTA_EXCEEDED, which not every set of headers defines.
constexpr DWORD kDiskQuotaExceeded = 1295;

WriteFault write_fault(const std::error_code& code) noexcept {
  if (code.category() == std::system_category()) {
    switch (static_cast<DWORD>(code.value())) {
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
      case kDiskQuotaExceeded:
        return WriteFault::disk_full;
      case ERROR_ACCESS_DENIED:
      case ERROR_WRITE_PROTECT:
        return WriteFault::no_permission;
      default:
        return WriteFault::other;
    }
  }
  // The file system library may report errno values.
  return portable::errno_write_fault(code);
}

void atomic_write(const std::filesystem::path& target,
                  const std::filesystem::path& tmp, std::string_view bytes) {
  try {
    write_tmp(tmp, bytes);
    if (!MoveFileExW(tmp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      throw_last_error("cannot replace", target);
    }
  } catch (...) {
    // Best effort: a stale tmp is harmless, but tidier gone.
    DeleteFileW(tmp.c_str());
    throw;
  }
}

void write_in_place(const std::filesystem::path& path, std::string_view bytes) {
  // A link is opened as itself, not followed, so the check below refuses
  // it. Readers may share the file while it is written, as on POSIX.
  Handle file(CreateFileW(
      path.c_str(), GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
      nullptr));
  if (!file.valid()) throw_last_error("cannot open", path);
  BY_HANDLE_FILE_INFORMATION info = {};
  if (GetFileType(file.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes &
       (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    throw_error(ERROR_BAD_FILE_TYPE, "not a plain file", path);
  }
  // Freshly opened, the position is 0: this empties the file.
  if (!SetEndOfFile(file.get())) throw_last_error("cannot empty", path);
  write_all(file.get(), bytes, path);
  if (!CloseHandle(file.release())) throw_last_error("cannot close", path);
}

}  // namespace platform
