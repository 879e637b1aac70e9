// Starting programs and shell actions, for the Windows side: the one
// place that calls CreateProcessW and ShellExecuteW. Implemented in
// spawn_win.cpp. Windows-only; included by *_win.cpp files.
#ifndef QV_PLATFORM_SPAWN_WIN_H_
#define QV_PLATFORM_SPAWN_WIN_H_

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win_handle.h"

namespace platform::win {

// COM on the calling thread for as long as it lives, as the shell
// extensions that shell functions may load expect.
class ComScope {
 public:
  ComScope();
  ~ComScope();
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

// Asks the shell to carry out `verb` (nullptr: the item's default verb, as
// a double click uses) on `file` with the parameter string `params` (may
// be empty), shown normally, with no owner window and without waiting.
// COM is set up on the calling thread for the shell extensions this may
// load. Gives 0 when the shell reports success (above 32), else the
// reason: the thread's last error, or the shell's own code when that is
// 0. ERROR_CANCELLED means the user refused an elevation prompt.
DWORD shell_execute(const wchar_t* verb, const std::wstring& file,
                    const std::wstring& params);

// `args` joined in the standard command-line quoting (what
// CommandLineToArgvW and the C runtime read back).
std::wstring command_line(const std::vector<std::wstring>& args);

// A started process; its handles close with it.
struct Process {
  Handle process;
  Handle thread;
};

// CreateProcessW of `line` (with `application` as the program file when
// not null) with the creation `flags`. With `std_handles` (input, output,
// error), those three and no other handle are inherited and become the
// child's standard streams; without, nothing is inherited. Throws
// std::system_error naming `what` when the program cannot be started.
Process create_process(const wchar_t* application, std::wstring line,
                       DWORD flags, const HANDLE* std_handles,
                       const std::string& what);

}  // namespace platform::win

#endif  // QV_PLATFORM_SPAWN_WIN_H_
