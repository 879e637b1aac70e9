// Windows side of file_manager.h: Explorer with /select, and the recycle
// bin through SHFileOperationW.
// clang-format off
// windows.h first: the shell headers build on it.
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_manager.h"
#include "platform/spawn_win.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"

namespace platform {

using win::command_line;
using win::ComScope;
using win::throw_last_error;

std::string normal_path(const std::string& path) {
  std::filesystem::path p(widen(path));
  std::wstring s = p.lexically_normal().make_preferred().wstring();
  std::wstring root = std::filesystem::path(s).root_path().wstring();
  while (s.size() > root.size() && s.size() > 1 && s.back() == L'\\') {
    s.pop_back();
  }
  return s.empty() ? "." : narrow(s);
}

void show_in_folder(const std::string& path) {
  std::wstring line =
      command_line({L"explorer", L"/select,", widen(normal_path(path))});
  // Explorer from the Windows folder, never one lying in the current
  // folder, which the program search would try first.
  wchar_t windows[MAX_PATH];
  UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) throw_last_error("GetWindowsDirectoryW");
  std::wstring explorer = std::wstring(windows, n) + L"\\explorer.exe";
  win::create_process(explorer.c_str(), std::move(line), 0, nullptr,
                      "cannot start explorer");
}

bool recycle(const std::filesystem::path& path, std::string* why) noexcept {
  try {
    // The list of items ends with an empty name: the path, its NUL and
    // one more NUL.
    std::wstring from = path.wstring();
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.pTo = nullptr;
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    static_assert((FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO |
                   FOF_NOERRORUI) == 0x0454);
    op.fAnyOperationsAborted = FALSE;
    op.hNameMappings = nullptr;
    op.lpszProgressTitle = nullptr;
    ComScope com;
    const int code = SHFileOperationW(&op);
    if (code == 0) return true;
    if (why != nullptr) {
      // Mostly Win32 error codes; a few old DE_* codes have no text.
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(code));
      *why = "SHFileOperationW " + std::string(hex) + ": " +
             std::error_code(code, std::system_category()).message();
    }
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
