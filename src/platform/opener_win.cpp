// clang-format off
// windows.h first: shellapi.h and objbase.h build on it.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <string>

#include "platform/opener.h"

namespace platform {

bool open_path(const std::string& path) noexcept {
  try {
    // A NUL would cut the path short and open some other file.
    if (path.find('\0') != std::string::npos) return false;
    std::wstring wide;
    if (!path.empty()) {
      int len = static_cast<int>(path.size());
      int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                  len, nullptr, 0);
      if (n <= 0) return false;
      wide.resize(static_cast<size_t>(n));
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), len,
                          wide.data(), n);
    }
    // The Tk dialogs give forward slashes; some shell handlers only take
    // the system's separator.
    for (wchar_t& c : wide) {
      if (c == L'/') c = L'\\';
    }
    // Shell extensions that ShellExecuteW may load expect COM on the
    // calling thread.
    HRESULT com = CoInitializeEx(
        nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr,
                                     nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
    // Values up to 32 are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
