// The system hosts file and what rewriting it takes: its path and line
// ends, in-place and exclusive file writes, the elevated copy that puts a
// prepared file over it, and the DNS flush. Implemented in hosts_win.cpp
// and hosts_posix.cpp.
//
// Any thread. Text is bytes: nothing here decodes or re-encodes content.
#ifndef QV_PLATFORM_HOSTS_H_
#define QV_PLATFORM_HOSTS_H_

#include <filesystem>
#include <string_view>

#include "platform/system.h"

namespace platform {

// %WINDIR%\System32\drivers\etc\hosts ("C:\Windows" when WINDIR is not
// set) on Windows, /etc/hosts on POSIX. Reads the environment on every
// call.
std::filesystem::path hosts_path();

// The line end of the lines we add to the hosts file: CR LF on Windows,
// LF on POSIX.
std::string_view hosts_line_end() noexcept;

// Replaces the content of `path` with `bytes` in place, creating the file
// when it is missing. The file keeps its identity (owner, rights, links,
// a mount over it): it is opened for writing before anything changes, so
// a file we may not write is reported with its content untouched. Throws
// std::system_error.
void overwrite_file(const std::filesystem::path& path, std::string_view bytes);

// Creates `path`, which must not exist yet (never following a link that
// stands there), readable by everyone and written only by us, and writes
// `bytes` into it. Throws std::system_error; std::errc::file_exists when
// something is already there.
void create_new_file(const std::filesystem::path& path, std::string_view bytes);

// The elevated command that copies `tmp` over `hosts`, flushes the DNS
// cache and deletes `tmp`, all without output. Windows: cmd.exe with
// "/c copy /y "<tmp>" "<hosts>" >nul & ipconfig /flushdns >nul & del
// "<tmp>"". POSIX: /bin/sh with a fixed script that receives both paths as
// its own arguments (resolvectl flush-caches when it exists). Only the two
// paths enter the command. Throws std::invalid_argument for a path that
// cannot be quoted safely (on Windows one holding a double quote, "%",
// "!" or a control character).
ElevatedCommand hosts_copy_command(const std::filesystem::path& tmp,
                                   const std::filesystem::path& hosts);

// Flushes the DNS cache and waits for it: "ipconfig /flushdns >nul"
// through cmd.exe on Windows, "resolvectl flush-caches" when resolvectl
// exists on POSIX. Failures are ignored: the hosts file has changed
// anyway.
void flush_dns() noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_HOSTS_H_
