// Opening files, folders and programs as a double click in the file
// manager does, without waiting for what is started. Implemented in
// opener_win.cpp (ShellExecuteW with the "open" verb) and opener_posix.cpp
// (an existing folder or document through the desktop's opener, xdg-open
// or else "gio open"; an existing executable file started directly, in a
// session of its own). Web addresses go to the browser instead
// (browser.h).
//
// Any thread. Never throws.
#ifndef QV_PLATFORM_OPENER_H_
#define QV_PLATFORM_OPENER_H_

#include <string>

namespace platform {

// Opens `path` (UTF-8; forward slashes as the Tk dialogs give them are
// fine on Windows too). The path reaches the started program as one
// argument, never through a shell, so no character in it is special.
// Gives true when the system reports that the opening started: above 32
// from ShellExecuteW; on POSIX the program was executed. False when the
// system reports a failure, for a path that does not exist (POSIX checks
// before starting anything) and for a path holding a NUL character.
bool open_path(const std::string& path) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_OPENER_H_
