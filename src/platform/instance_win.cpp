// Windows side of instance.h: named mutexes whose handles are never
// closed, and the running copy's window brought forward by the next copy.
#include <windows.h>

#include <new>
#include <string>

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

}  // namespace

bool hold_job_lock(const std::string& name) noexcept {
  try {
    return !mutex_existed(L"Global\\VLM_" + widen(name));
  } catch (...) {
    return true;
  }
}

std::unique_ptr<FirstCopy> claim_program(const std::string& program,
                                         const std::string& title) noexcept {
  try {
    if (mutex_existed(L"Local\\VLM_app_" + widen(program))) {
      bring_forward(title);
      return nullptr;
    }
  } catch (...) {
    // Cannot tell: start as the first copy.
  }
  return std::unique_ptr<FirstCopy>(new (std::nothrow) WinFirstCopy);
}

}  // namespace platform
