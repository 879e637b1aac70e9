// The file manager and the recycle bin: a path as this system writes
// it, an item shown selected in the file manager, an item moved to the
// recycle bin. Implemented in file_manager_win.cpp (explorer /select,
// SHFileOperationW) and file_manager_posix.cpp (the file manager over
// D-Bus, the desktop trash through GIO).
//
// Text crossing this interface is UTF-8. Any thread.
#ifndef QV_PLATFORM_FILE_MANAGER_H_
#define QV_PLATFORM_FILE_MANAGER_H_

#include <filesystem>
#include <string>

namespace platform {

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

// Moves the item at the absolute path `path` to the recycle bin (Windows:
// SHFileOperationW, silent, no confirmation, with undo, no error dialog)
// or to the desktop's trash (GIO's g_file_trash). False when the item is
// missing or the move fails; never shows a dialog. On failure `why` (when
// given) gets the system's reason, the path itself left out.
bool recycle(const std::filesystem::path& path,
             std::string* why = nullptr) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_FILE_MANAGER_H_
