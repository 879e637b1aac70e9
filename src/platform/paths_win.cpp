// Windows side of the environment and path functions in platform.h. Every
// call goes through the wide (UTF-16) API so names outside the ANSI code
// page, Arabic ones included, survive.
#include <windows.h>
// windows.h first: these depend on it.
#include <knownfolders.h>
#include <shlobj.h>
#include <stdlib.h>

#include <climits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "platform/utf8_path.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"

namespace platform {

namespace {

using win::throw_error;
using win::throw_last_error;

// Reads the process environment (which _wputenv_s also updates), so a
// value set through set_env is seen here at once.
std::optional<std::wstring> wide_env(const wchar_t* name) {
  std::vector<wchar_t> buffer(256);
  while (true) {
    // An empty value also gives 0; only the error code tells it apart from
    // a missing variable.
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableW(name, buffer.data(),
                                      static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      DWORD err = GetLastError();
      if (err == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      if (err == ERROR_SUCCESS) return std::wstring();
      throw_error(err, "GetEnvironmentVariableW");
    }
    // Too small a buffer: n is the size needed, terminator included.
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n);
  }
}

}  // namespace

std::optional<std::string> env(const std::string& name) {
  std::optional<std::wstring> value = wide_env(widen(name).c_str());
  if (!value) return std::nullopt;
  return narrow(*value);
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
  std::wstring wide_name = widen(name);
  std::wstring wide_value = value ? widen(*value) : std::wstring();
  // _wputenv_s keeps the C runtime's copy (read by getenv in libraries
  // such as Tcl) in step with the process environment.
  if (errno_t err = _wputenv_s(wide_name.c_str(), wide_value.c_str())) {
    throw std::system_error(err, std::generic_category(),
                            "cannot set environment variable " + name);
  }
  // The C runtime treats an empty value as removal; keep the variable set
  // but empty in the process environment, as on POSIX.
  if (value && value->empty() &&
      !SetEnvironmentVariableW(wide_name.c_str(), L"")) {
    throw_last_error("cannot set environment variable " + name);
  }
}

std::filesystem::path home_dir() {
  try {
    if (auto home = wide_env(L"USERPROFILE"); home && !home->empty()) {
      return std::filesystem::path(*home);
    }
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &known))) {
      std::filesystem::path home(known);
      CoTaskMemFree(known);
      return home;
    }
    // On failure the buffer must still be freed; freeing null is a no-op.
    CoTaskMemFree(known);
  } catch (...) {
    // Fall through to the last resort.
  }
  return ".";
}

std::filesystem::path app_data_base() {
  try {
    if (auto appdata = wide_env(L"APPDATA"); appdata && !appdata->empty()) {
      return std::filesystem::path(*appdata);
    }
  } catch (...) {
    // The home folder is still a sensible answer.
  }
  return home_dir();
}

std::filesystem::path app_folder(std::string_view name) {
  return app_data_base() / u8path(name);
}

void set_dpi_aware() noexcept {
  // SetProcessDpiAwareness exists from Windows 8.1 on; looking it up at run
  // time keeps the program starting on older systems, which just skip it.
  HMODULE shcore = LoadLibraryW(L"shcore.dll");
  if (shcore == nullptr) return;
  using SetAwareness = HRESULT(WINAPI*)(int);
  FARPROC proc = GetProcAddress(shcore, "SetProcessDpiAwareness");
  if (proc != nullptr) {
    // Through void(*)() so the compiler accepts the change of signature.
    auto set_awareness =
        reinterpret_cast<SetAwareness>(reinterpret_cast<void (*)()>(proc));
    // 1 = PROCESS_SYSTEM_DPI_AWARE. Fails harmlessly when a manifest or an
    // earlier call already set the awareness.
    set_awareness(1);
  }
  FreeLibrary(shcore);
}

std::filesystem::path executable_path() noexcept {
  try {
    std::vector<wchar_t> buffer(MAX_PATH);
    // A full buffer means the name was cut; long paths go past MAX_PATH.
    while (buffer.size() <= 65536) {
      DWORD n = GetModuleFileNameW(nullptr, buffer.data(),
                                   static_cast<DWORD>(buffer.size()));
      if (n == 0) return {};
      if (n < buffer.size()) {
        return std::filesystem::path(std::wstring(buffer.data(), n));
      }
      buffer.resize(buffer.size() * 2);
    }
  } catch (...) {
  }
  return {};
}

}  // namespace platform
