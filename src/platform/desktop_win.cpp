#include <windows.h>
// windows.h first: shellapi.h depends on it.
#include <shellapi.h>

#include "platform/desktop.h"
#include "platform/win_text.h"

namespace platform {
const char* window_icon_file() { return "app.ico"; }

bool pixels_follow_dpi() { return true; }

bool window_icon_is_ico() { return true; }

std::vector<std::string> command_line(int argc, char** argv) {
  int n = 0;
  LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wargv == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(narrow(wargv[i]));
  LocalFree(wargv);
  return out;
}

std::vector<ScreenRect> monitor_rects() {
  std::vector<ScreenRect> rects;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, LPRECT r, LPARAM data) -> BOOL {
        auto* out = reinterpret_cast<std::vector<ScreenRect>*>(data);
        out->push_back(
            {r->left, r->top, r->right - r->left, r->bottom - r->top});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&rects));
  return rects;
}

}  // namespace platform
