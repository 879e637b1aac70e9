// Windows side of code_page.h, through MultiByteToWideChar.
#include <windows.h>

#include <climits>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"

namespace platform {

using win::throw_error;
using win::throw_last_error;

std::string decode_cp1256(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > INT_MAX) throw_error(ERROR_INVALID_PARAMETER, "long");
  int size = static_cast<int>(bytes.size());
  int n = MultiByteToWideChar(1256, 0, bytes.data(), size, nullptr, 0);
  if (n == 0) throw_last_error("code page 1256");
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(1256, 0, bytes.data(), size, wide.data(), n) == 0) {
    throw_last_error("code page 1256");
  }
  return narrow(wide);
}

}  // namespace platform
