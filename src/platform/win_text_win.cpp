#include <windows.h>

#include <climits>
#include <system_error>

#include "platform/win_handle.h"
#include "platform/win_text.h"

namespace platform {
namespace {

// The step's name alone: the text itself may be anything.
[[noreturn]] void fail(DWORD code, const char* what) {
  win::throw_error(code, what);
}

}  // namespace

std::wstring widen(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > INT_MAX) fail(ERROR_INVALID_PARAMETER, "text too long");
  int size = static_cast<int>(text.size());
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size,
                              nullptr, 0);
  if (n == 0) fail(GetLastError(), "invalid UTF-8");
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size,
                          wide.data(), n) == 0) {
    fail(GetLastError(), "invalid UTF-8");
  }
  return wide;
}

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  if (wide.size() > INT_MAX / 3) fail(ERROR_INVALID_PARAMETER, "text too long");
  int size = static_cast<int>(wide.size());
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0,
                              nullptr, nullptr);
  if (n == 0) fail(GetLastError(), "cannot convert to UTF-8");
  std::string text(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n,
                          nullptr, nullptr) == 0) {
    fail(GetLastError(), "cannot convert to UTF-8");
  }
  return text;
}

}  // namespace platform
