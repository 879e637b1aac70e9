#include <windows.h>

#include <string>

#include "platform/browser.h"
#include "platform/spawn_win.h"
#include "platform/win_text.h"

namespace platform {

void open_in_browser(const std::string& url) {
  if (DWORD e = win::shell_execute(L"open", widen(url), L""); e != 0) {
    win::throw_error(e, "ShellExecuteW");
  }
}

}  // namespace platform
