// clang-format off
// windows.h first: shellapi.h builds on it.
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <system_error>

#include "platform/browser.h"

namespace platform {

void open_in_browser(const std::string& url) {
  int n = MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, nullptr, 0);
  if (n <= 0) {
    throw std::system_error(static_cast<int>(GetLastError()),
                            std::system_category(), "MultiByteToWideChar");
  }
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, wide.data(), n);
  HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr,
                                   nullptr, SW_SHOWNORMAL);
  // Values up to 32 are error codes.
  if (reinterpret_cast<INT_PTR>(result) <= 32) {
    throw std::system_error(static_cast<int>(GetLastError()),
                            std::system_category(), "ShellExecuteW");
  }
}

}  // namespace platform
