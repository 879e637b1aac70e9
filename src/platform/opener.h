// Opening files, folders and programs with their default handler, as a
// double click in the file manager does, without waiting for what is
// started. Implemented in opener_win.cpp (ShellExecuteW with the item's
// default verb) and opener_posix.cpp (an existing executable file started
// directly, in a session of its own; anything else through the desktop's
// opener, xdg-open or else "gio open"). Web addresses go to the browser
// instead (browser.h).
//
// Any thread.
#ifndef QV_PLATFORM_OPENER_H_
#define QV_PLATFORM_OPENER_H_

#include <string>

namespace platform {

// Opens `path` (UTF-8; forward slashes as the Tk dialogs give them are
// fine on Windows too). The path reaches the started program as one
// argument, never through a shell, so no character in it is special.
// Returns once the system reports that the opening started: ShellExecuteW
// above 32; on POSIX the program was executed. Throws std::system_error
// when the system reports a failure, for a path that does not exist
// (POSIX checks before starting anything) and for an empty path or one
// holding a NUL character.
void shell_open(const std::string& path);

// shell_open answering with a boolean: true when it returned, false when
// it threw. Never throws.
bool open_path(const std::string& path) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_OPENER_H_
