// Administrator rights and elevation: whether the process has them,
// starting a program elevated, the parameter string such a start takes,
// and an elevated console. Implemented in system_win.cpp (IsUserAnAdmin,
// ShellExecuteW's "runas", CommandLineToArgvW) and system_posix.cpp
// (effective user id 0, pkexec, the POSIX shell's quoting). Children
// whose output is read are capture.h's, the file manager and the recycle
// bin file_manager.h's, the legacy Arabic code page code_page.h's.
//
// Text crossing this interface is UTF-8. Any thread unless a function says
// otherwise.
#ifndef QV_PLATFORM_SYSTEM_H_
#define QV_PLATFORM_SYSTEM_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// A program and its parameter string, as an elevated start takes them.
struct ElevatedCommand {
  std::string exe;
  std::string params;
};

// True when the process runs with administrator rights: IsUserAnAdmin on
// Windows, effective user id 0 on POSIX. False when the system cannot say.
bool is_admin() noexcept;

// Starts `exe` elevated with the parameter string `params`, without
// waiting for it: ShellExecuteW with the "runas" verb on Windows (accepted
// above 32); on POSIX pkexec with the words of param_words(params) and the
// program's standard streams on the null device. Blocks until the
// elevation prompt is answered. Fails with FailureKind::refused when the
// prompt is refused or dismissed (ERROR_CANCELLED; pkexec's 126, and its
// 127, "not authorized"), unavailable when there is no elevation tool
// (no pkexec along PATH), system when the program cannot be started or
// `params` does not split. The reason names no path. Never throws.
Result<> start_elevated(const std::string& exe,
                        const std::string& params) noexcept;

// start_elevated answering with a boolean: true when it was accepted.
bool run_as_admin(const std::string& exe, const std::string& params) noexcept;

// The arguments a program started with the parameter string `params`
// receives: CommandLineToArgvW's rules on Windows; on POSIX the quoting of
// the POSIX shell (blanks and line breaks separate words; single quotes,
// double quotes and backslashes quote) without any expansion, operator or
// comment. Throws std::invalid_argument for an unterminated quote.
std::vector<std::string> param_words(const std::string& params);

// `params` text that param_words turns back into exactly `words`, each
// word quoted only as this system's rules need.
std::string join_params(const std::vector<std::string>& words);

// A console window running `command` elevated: on Windows cmd.exe with
// "/k" (or "/c" without `keep_open`), switched to UTF-8, the command, an
// empty line and `closing_line`, the steps joined with "&". POSIX has no
// console window to keep: /bin/sh -c with the command, an empty line and
// `closing_line`, one step per line, and `keep_open` changes nothing.
ElevatedCommand admin_console(const std::string& command, bool keep_open,
                              const std::string& closing_line);

}  // namespace platform

#endif  // QV_PLATFORM_SYSTEM_H_
