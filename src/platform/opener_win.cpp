#include <windows.h>

#include <string>
#include <system_error>

#include "platform/opener.h"
#include "platform/spawn_win.h"
#include "platform/win_text.h"

namespace platform {

void shell_open(const std::string& path) {
  // A NUL would cut the path short and open some other file.
  if (path.empty() || path.find('\0') != std::string::npos) {
    win::throw_error(ERROR_INVALID_PARAMETER, "cannot open \"" + path + "\"");
  }
  std::wstring wide = widen(path);
  // The Tk dialogs give forward slashes; some shell handlers only take
  // the system's separator.
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // No verb: the item's default one, as a double click uses.
  if (DWORD e = win::shell_execute(nullptr, wide, L""); e != 0) {
    win::throw_error(e, "cannot open \"" + path + "\"");
  }
}

bool open_path(const std::string& path) noexcept {
  try {
    shell_open(path);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
