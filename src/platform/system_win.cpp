// Windows side of system.h. Every call goes through the wide (UTF-16) API
// so that Arabic names survive.
// clang-format off
// windows.h first: the shell headers build on it.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <string>
#include <system_error>
#include <vector>

#include "platform/spawn_win.h"
#include "platform/system.h"
#include "platform/win_text.h"

namespace platform {

using win::command_line;
using win::throw_last_error;

bool is_admin() noexcept { return IsUserAnAdmin() != FALSE; }

Result<> start_elevated(const std::string& exe,
                        const std::string& params) noexcept {
  try {
    const DWORD e = win::shell_execute(L"runas", widen(exe), widen(params));
    if (e == 0) return {};
    const std::string reason =
        std::system_category().message(static_cast<int>(e));
    if (e == ERROR_CANCELLED) return fail(FailureKind::refused, reason);
    return fail(FailureKind::system, reason);
  } catch (const std::system_error& e) {
    return fail(FailureKind::system, e.code().message());
  } catch (...) {
    return fail(FailureKind::system, "out of memory");
  }
}

bool run_as_admin(const std::string& exe, const std::string& params) noexcept {
  return start_elevated(exe, params).has_value();
}

std::vector<std::string> param_words(const std::string& params) {
  // The first word of a command line follows the program-name rules; a
  // stand-in takes that place.
  std::wstring line = L"x " + widen(params);
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
  if (words == nullptr) throw_last_error("CommandLineToArgvW");
  std::vector<std::string> out;
  try {
    for (int i = 1; i < count; ++i) out.push_back(narrow(words[i]));
  } catch (...) {
    LocalFree(words);
    throw;
  }
  LocalFree(words);
  return out;
}

std::string join_params(const std::vector<std::string>& words) {
  std::vector<std::wstring> wide;
  for (const std::string& w : words) wide.push_back(widen(w));
  return narrow(command_line(wide));
}

ElevatedCommand admin_console(const std::string& command, bool keep_open,
                              const std::string& closing_line) {
  return {"cmd.exe", std::string(keep_open ? "/k" : "/c") +
                         " chcp 65001 >nul & " + command + " & echo. & echo " +
                         closing_line};
}

}  // namespace platform
