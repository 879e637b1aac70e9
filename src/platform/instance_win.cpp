// Windows side of instance.h: named mutexes whose handles are never
// closed (a lock file in the data folder when the program's mutex cannot
// be had), and the running copy's window brought forward by the next copy.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/instance.h"
#include "platform/win_text.h"

namespace platform {
namespace {

// Creates (or opens) the mutex `name` and keeps its handle for the life of
// the process. True when it already existed (ERROR_ALREADY_EXISTS, 183).
bool mutex_existed(const std::wstring& name) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  DWORD err = GetLastError();
  // The handle is deliberately never closed.
  (void)mutex;
  return err == ERROR_ALREADY_EXISTS;
}

// Tk's top-level windows all belong to this window class.
constexpr wchar_t kTkTopLevel[] = L"TkTopLevel";

void bring_forward(const std::string& title) {
  HWND window = FindWindowW(kTkTopLevel, widen(title).c_str());
  if (window == nullptr) return;  // still starting, or gone
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  // The copy the user just started may hand the foreground on.
  SetForegroundWindow(window);
}

// The second copy does the raising itself, so the first hears nothing.
class WinFirstCopy : public FirstCopy {
 public:
  bool take_raise_requests() noexcept override { return false; }
};

std::string system_text(DWORD err) {
  return std::error_code(static_cast<int>(err), std::system_category())
      .message();
}

// The program's lock in its data folder, for when the session's mutex
// cannot be had: a file opened with no sharing, whose handle is never
// closed, so a second open fails with a sharing violation.
void claim_in_data_folder(const std::string& program,
                          const std::filesystem::path& folder,
                          const std::string& title, ProgramClaim& out) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    out.why = "cannot create the data folder: " + ec.message();
    return;
  }
  const std::filesystem::path path =
      folder / (L"VLM_app_" + widen(program) + L".lock");
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    out.claim = Claim::first;
    out.copy = std::make_unique<WinFirstCopy>();
    return;
  }
  const DWORD err = GetLastError();
  if (err == ERROR_SHARING_VIOLATION) {
    out.claim = Claim::later;
    bring_forward(title);
    return;
  }
  out.why = "cannot lock in the data folder: " + system_text(err);
}

}  // namespace

bool hold_job_lock(const std::string& name) noexcept {
  try {
    return !mutex_existed(L"Global\\VLM_" + widen(name));
  } catch (...) {
    return true;
  }
}

ProgramClaim claim_program(const std::string& program, const std::string& title,
                           const std::filesystem::path& data_folder) noexcept {
  ProgramClaim out;
  try {
    HANDLE mutex = CreateMutexW(nullptr, FALSE,
                                (L"Local\\VLM_app_" + widen(program)).c_str());
    const DWORD err = GetLastError();
    if (mutex != nullptr && err == ERROR_ALREADY_EXISTS) {
      out.claim = Claim::later;
      bring_forward(title);
      return out;
    }
    if (mutex != nullptr) {
      // The handle is deliberately never closed. Set first: should memory
      // run out below, the mutex is still held and this is the first.
      out.claim = Claim::first;
      out.copy = std::make_unique<WinFirstCopy>();
      return out;
    }
    // A mutex of that name that is not ours to open, or none at all.
    claim_in_data_folder(program, data_folder, title, out);
  } catch (...) {
    // Out of memory: `out` says how far it got (no_lock before any lock).
  }
  return out;
}

}  // namespace platform
