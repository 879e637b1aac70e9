// The platform layer's common facilities: environment, folders, file
// writes, random bytes, DPI awareness. The other facilities have headers
// of their own beside this one (https.h, hosts.h, instance.h, ...). Each
// function has one implementation in a *_win.cpp file and one in a
// *_posix.cpp file; CMake picks the set.
//
// Paths are std::filesystem::path (wide on Windows, so folders with Arabic
// letters work); text crossing this interface is UTF-8.
//
// Unless a function says otherwise it may be called from any thread and
// reports failure by throwing std::system_error.
#ifndef QV_PLATFORM_PLATFORM_H_
#define QV_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// The value of environment variable `name` as UTF-8, or nullopt when it is
// not set. An empty value counts as set.
std::optional<std::string> env(const std::string& name);

// Sets environment variable `name` to `value` (UTF-8), or removes it when
// `value` is nullopt. Affects this process and the programs it starts.
void set_env(const std::string& name, const std::optional<std::string>& value);

// The user's home folder (USERPROFILE on Windows, HOME or the password
// database on POSIX). Never throws; gives "." when nothing is known.
std::filesystem::path home_dir();

// The base of per-user application data: the folder named by APPDATA when
// that variable is set and not empty (on both systems, so tests and users
// can point it anywhere); otherwise where the system keeps such data: the
// home folder on Windows, $XDG_DATA_HOME (when absolute) or
// ~/.local/share on POSIX. Never throws; does not create anything.
std::filesystem::path app_data_base();

// The per-user app folder `name` (UTF-8) under app_data_base(). On POSIX,
// when APPDATA is not set and the folder does not exist yet, a folder of
// that name that earlier versions kept in the home folder is moved there
// once, in one rename, so nothing is lost or copied half; when that move
// fails the old folder is answered and stays in use. Only a home folder
// that holds our data (a "data" folder or "links_cache.json") is moved.
// Never throws; creates at most the parent of the new folder.
std::filesystem::path app_folder(std::string_view name);

// Asks the system for system-wide DPI awareness (SetProcessDpiAwareness(1)
// on Windows). X11 has no such switch, so the POSIX side does nothing.
// Failures are ignored. Call before the first window exists.
void set_dpi_aware() noexcept;

// The full path of the running executable, or an empty path when the
// system cannot tell. Never throws.
std::filesystem::path executable_path() noexcept;

// Writes `bytes` to `tmp`, flushes it to stable storage, then replaces
// `target` with it in one step and (on POSIX) flushes the folder. A reader
// of `target` sees the old whole file or the new whole file, never a mix.
// Both paths must be in the same folder. On failure `target` is untouched;
// `tmp` may remain and is overwritten by the next call. Throws
// std::system_error. The one exception: when flushing the folder fails after
// the replacement, the call throws and `target` may hold either whole file.
void atomic_write(const std::filesystem::path& target,
                  const std::filesystem::path& tmp, std::string_view bytes);

// Replaces the content of the plain file `path` with `bytes` in place (the
// file is truncated and rewritten, not replaced), creating it when it is
// missing. Only a plain file is written: anything else at `path`, a
// symbolic link included (the caller resolves links it means to follow),
// fails without being written or waited on; a FIFO never blocks the call.
// A reader may meet the file half written. Throws std::system_error.
void write_in_place(const std::filesystem::path& path, std::string_view bytes);

// Why a file could not be written, as far as a user can act on it.
enum class WriteFault { disk_full, no_permission, other };

// The kind of `code`, an error that atomic_write or the file system
// functions threw (errno values on POSIX, Win32 error codes on Windows).
// Never throws.
WriteFault write_fault(const std::error_code& code) noexcept;

// Fills `out` with bytes from the system's cryptographic source
// (BCryptGenRandom / getrandom). Throws std::system_error when the source
// fails; never returns weak bytes.
void random_bytes(std::span<unsigned char> out);

}  // namespace platform

#endif  // QV_PLATFORM_PLATFORM_H_
