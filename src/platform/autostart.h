// Starting a program when the user signs in, and starting it at once
// without a window. Implemented in autostart_win.cpp (a REG_SZ value under
// HKEY_CURRENT_USER\RUN_KEY; CreateProcessW with NO_WINDOW) and
// autostart_posix.cpp (a desktop entry "<name>.desktop" in
// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart; the program
// started detached in a session of its own).
//
// An entry is named by `name` (e.g. "Velmora StickyNotes") and runs `exe`
// with `args`. Text is UTF-8. Any thread.
#ifndef QV_PLATFORM_AUTOSTART_H_
#define QV_PLATFORM_AUTOSTART_H_

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The per-user autostart list of Windows, always under HKEY_CURRENT_USER;
// writing it needs no administrator rights.
inline constexpr const char* RUN_KEY =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The command text of an entry: `exe` in double quotes, then each of
// `args` after one blank, unquoted (the form Windows keeps under RUN_KEY
// and CreateProcessW takes). Arguments are expected to be plain words.
std::string command_text(const std::filesystem::path& exe,
                         const std::vector<std::string>& args);

// True when an entry of that name exists, whatever it holds (any value
// of that name; on POSIX any file of that name). Never throws: every
// failure reads as false.
bool autostart_exists(const std::string& name) noexcept;

// Creates or replaces the entry `name`, creating the key or folder when
// missing. Throws std::system_error when the key or folder cannot be
// opened or created or the entry cannot be written.
void autostart_write(const std::string& name, const std::filesystem::path& exe,
                     const std::vector<std::string>& args);

// Removes the entry `name`. A failure (above all, no such entry) is
// ignored, but a key or folder that cannot be opened or created throws
// std::system_error.
void autostart_remove(const std::string& name);

// Starts `exe` with `args` as a new process without a window and does not
// wait for it: on Windows from command_text with NO_WINDOW. Throws
// std::system_error when it cannot be started.
void start_hidden(const std::filesystem::path& exe,
                  const std::vector<std::string>& args);

}  // namespace platform

#endif  // QV_PLATFORM_AUTOSTART_H_
