// Windows side of capture.h. Children whose output is read get
// overlapped named pipes, read by one thread until both end, and run in a
// job object, so that a time-out ends what they started too. Every call
// goes through the wide (UTF-16) API so that Arabic names survive.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "platform/capture.h"
#include "platform/portable.h"
#include "platform/spawn_win.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"

namespace platform {

static_assert(NO_WINDOW == CREATE_NO_WINDOW);

namespace {

using Clock = portable::Clock;

using win::command_line;
using win::Handle;
using win::throw_error;
using win::throw_last_error;

std::wstring system_dir() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) throw_last_error("GetSystemDirectoryW");
  return std::wstring(buffer, n);
}

using portable::deadline_after;

// The waits take a DWORD of milliseconds, INFINITE meaning no end.
DWORD ms_until(Clock::time_point deadline) {
  return static_cast<DWORD>(portable::ms_until(deadline, INFINITE - 1));
}

// The read end (ours, overlapped) and write end (the child's, inheritable)
// of one output stream.
struct OutPipe {
  Handle read, write;
  OVERLAPPED ov = {};
  Handle event;
  char buffer[65536];
  bool pending = false;
  bool open = true;
  std::string data;
};

void make_pipe(OutPipe& p) {
  static std::atomic<unsigned long> counter{0};
  std::wstring name =
      L"\\\\.\\pipe\\qv-out-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
      std::to_wstring(++counter) + L"-" + std::to_wstring(GetTickCount64());
  p.read.reset(
      CreateNamedPipeW(name.c_str(),
                       PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED |
                           FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                       1, 0, 65536, 0, nullptr));
  if (!p.read.valid()) throw_last_error("CreateNamedPipeW");
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  p.write.reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!p.write.valid()) throw_last_error("CreateFileW pipe");
  p.event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!p.event.valid()) throw_last_error("CreateEventW");
  p.ov.hEvent = p.event.get();
}

// Starts a read unless one is pending; takes in whatever completes at
// once. Marks the stream closed at its end.
void pump(OutPipe& p) {
  while (p.open && !p.pending) {
    DWORD got = 0;
    ResetEvent(p.event.get());
    if (ReadFile(p.read.get(), p.buffer, sizeof p.buffer, &got, &p.ov)) {
      // Completed at once; the event is set too, GetOverlappedResult
      // would give the same count.
      p.data.append(p.buffer, got);
      continue;
    }
    DWORD e = GetLastError();
    if (e == ERROR_IO_PENDING) {
      p.pending = true;
    } else {
      p.open = false;  // ERROR_BROKEN_PIPE: every writer has gone
    }
  }
}

void complete(OutPipe& p) {
  DWORD got = 0;
  p.pending = false;
  if (GetOverlappedResult(p.read.get(), &p.ov, &got, FALSE)) {
    p.data.append(p.buffer, got);
  } else {
    p.open = false;
  }
}

void cancel(OutPipe& p) {
  if (!p.pending) return;
  CancelIoEx(p.read.get(), &p.ov);
  DWORD got = 0;
  GetOverlappedResult(p.read.get(), &p.ov, &got, TRUE);
  p.pending = false;
}

// Runs `line` (with `application` as the program file when given) without
// a window, standard input from NUL, both output streams captured.
Captured capture(const wchar_t* application, std::wstring line, double timeout,
                 const std::string& what) {
  const Clock::time_point deadline = deadline_after(timeout);
  OutPipe out, err;
  make_pipe(out);
  make_pipe(err);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  Handle null_in(CreateFileW(L"NUL", GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));
  if (!null_in.valid()) throw_last_error("NUL");

  const HANDLE std_handles[3] = {null_in.get(), out.write.get(),
                                 err.write.get()};
  Handle job(CreateJobObjectW(nullptr, nullptr));
  win::Process child = win::create_process(
      application, std::move(line),
      NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, std_handles,
      "cannot start " + what);
  Handle& process = child.process;
  // Without a job (nested jobs are refused on old systems) a time-out
  // still ends the child itself.
  bool in_job =
      job.valid() && AssignProcessToJobObject(job.get(), process.get());
  ResumeThread(child.thread.get());
  child.thread.reset();
  // Our copies of the write ends must go, or the streams never end.
  out.write.reset();
  err.write.reset();
  null_in.reset();

  auto kill_child = [&] {
    if (in_job) TerminateJobObject(job.get(), 1);
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
    cancel(out);
    cancel(err);
  };
  auto end_child = [&] {
    kill_child();
    throw TimeoutError("no end after " + std::to_string(timeout) +
                       " s: " + what);
  };

  for (;;) {
    pump(out);
    pump(err);
    std::vector<HANDLE> waits;
    std::vector<OutPipe*> owners;
    for (OutPipe* p : {&out, &err}) {
      if (p->pending) {
        waits.push_back(p->event.get());
        owners.push_back(p);
      }
    }
    if (waits.empty()) break;
    DWORD ms = ms_until(deadline);
    if (ms == 0) end_child();
    DWORD r = WaitForMultipleObjects(static_cast<DWORD>(waits.size()),
                                     waits.data(), FALSE, ms);
    if (r == WAIT_TIMEOUT) end_child();
    if (r >= WAIT_OBJECT_0 + waits.size()) {
      DWORD e = GetLastError();
      kill_child();
      throw_error(e, "WaitForMultipleObjects");
    }
    complete(*owners[r - WAIT_OBJECT_0]);
  }
  if (WaitForSingleObject(process.get(), ms_until(deadline)) != WAIT_OBJECT_0) {
    end_child();
  }
  return {std::move(out.data), std::move(err.data)};
}

}  // namespace

Captured run_shell(const std::string& command, double timeout) {
  // cmd.exe from the system folder, never one lying in the current folder.
  std::wstring cmd = system_dir() + L"\\cmd.exe";
  return capture(cmd.c_str(), L"cmd.exe /c \"" + widen(command) + L"\"",
                 timeout, "cmd.exe");
}

Captured run_program(const std::vector<std::string>& argv, double timeout) {
  if (argv.empty()) throw_error(ERROR_INVALID_PARAMETER, "no program given");
  std::vector<std::wstring> wide;
  for (const std::string& a : argv) wide.push_back(widen(a));
  return capture(nullptr, command_line(wide), timeout, argv[0]);
}

const char* powershell_program() noexcept { return "powershell"; }

}  // namespace platform
