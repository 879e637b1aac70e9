// System commands: administrator rights and elevation, the file manager, child
// processes whose output is captured, the legacy Arabic code page and the
// recycle bin. Implemented in system_win.cpp (IsUserAnAdmin, ShellExecuteW,
// CreateProcessW with pipes, SHFileOperationW) and system_posix.cpp (effective
// user id 0, pkexec, the file manager over D-Bus, posix_spawn, iconv, the
// desktop trash through GIO).
//
// Text crossing this interface is UTF-8. Any thread unless a function says
// otherwise.
#ifndef QV_PLATFORM_SYSTEM_H_
#define QV_PLATFORM_SYSTEM_H_

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// Windows' CREATE_NO_WINDOW: console programs started in the background
// get no console window. Every child started by run_shell, run_program
// and run_powershell carries it on Windows.
inline constexpr unsigned long NO_WINDOW = 0x08000000;

// A command that ran past its time-out; the child has been ended (with
// what it started in its process group or job) and reaped.
class TimeoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

// `path` lexically normalised with this system's separators: "." steps
// and doubled separators dropped, ".." steps resolved, no trailing
// separator except at a root. Not made absolute.
std::string normal_path(const std::string& path);

// Shows `path` selected in the file manager and does not wait. Windows:
// "explorer /select, <normal_path(path)>" with standard quoting. POSIX:
// org.freedesktop.FileManager1.ShowItems on the session bus, else the
// containing folder opened as shell_open (opener.h) does. Throws
// std::system_error when nothing could be started.
void show_in_folder(const std::string& path);

// Captured standard output and standard error of a finished child.
struct Captured {
  std::string out;
  std::string err;
};

// Runs `command` through the command interpreter (cmd.exe /c "<command>"
// on Windows, /bin/sh -c on POSIX), so pipes and redirections work. The
// child's standard input is the null device; both output streams are read
// at the same time until they end. Waits at most `timeout` seconds for
// the child to end and its streams to close (a program it left running
// that holds them counts as running); then ends it with what it started
// and throws TimeoutError. The exit status is not looked at. Throws
// std::system_error when the child cannot be started.
Captured run_shell(const std::string& command, double timeout);

// As run_shell, but starts argv[0] directly with the arguments `argv`,
// nothing interpreted by a shell (Windows joins them with the standard
// command-line quoting). A name without a separator is searched as the
// system searches programs. Throws std::system_error when argv is empty or
// the program cannot be started.
Captured run_program(const std::vector<std::string>& argv, double timeout);

// The PowerShell program to start: "powershell" on Windows, "pwsh"
// elsewhere.
const char* powershell_program() noexcept;

// `bytes` in Windows-1256 (which assigns a character to every byte) as
// UTF-8: MultiByteToWideChar on Windows, iconv on POSIX. Throws
// std::system_error when the converter is not available.
std::string decode_cp1256(std::string_view bytes);

// Moves the item at the absolute path `path` to the recycle bin (Windows:
// SHFileOperationW, silent, no confirmation, with undo, no error dialog)
// or to the desktop's trash (GIO's g_file_trash). False when the item is
// missing or the move fails; never shows a dialog. On failure `why` (when
// given) gets the system's reason, the path itself left out.
bool recycle(const std::filesystem::path& path,
             std::string* why = nullptr) noexcept;

// A console window running `command` elevated: on Windows cmd.exe with
// "/k" (or "/c" without `keep_open`), switched to UTF-8, the command, an
// empty line and `closing_line`, the steps joined with "&". POSIX has no
// console window to keep: /bin/sh -c with the command, an empty line and
// `closing_line`, one step per line, and `keep_open` changes nothing.
ElevatedCommand admin_console(const std::string& command, bool keep_open,
                              const std::string& closing_line);

}  // namespace platform

#endif  // QV_PLATFORM_SYSTEM_H_
