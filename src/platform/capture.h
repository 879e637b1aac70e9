// Child processes whose output is read: a command through the command
// interpreter or a program started directly, both output streams
// captured, ended with what they started after a time-out. Implemented in
// capture_win.cpp (CreateProcessW with overlapped named pipes, in a job
// object) and capture_posix.cpp (posix_spawn in a process group of its
// own, poll).
//
// Text crossing this interface is UTF-8. Any thread. Failure: TimeoutError
// once the child has been ended and reaped; std::system_error when it
// cannot be started.
#ifndef QV_PLATFORM_CAPTURE_H_
#define QV_PLATFORM_CAPTURE_H_

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Windows' CREATE_NO_WINDOW: console programs started in the background
// get no console window. Every child started by run_shell and
// run_program carries it on Windows.
inline constexpr unsigned long NO_WINDOW = 0x08000000;

// A command that ran past its time-out; the child has been ended (with
// what it started in its process group or job) and reaped.
class TimeoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Captured standard output and standard error of a finished child.
struct Captured {
  std::string out;
  std::string err;
};

// Runs `command` through the command interpreter (cmd.exe /c "<command>"
// on Windows, /bin/sh -c on POSIX), so pipes and redirections work. The
// child's standard input is the null device; both output streams are read
// at the same time until they end. Waits at most `timeout` seconds for
// the child to end and its streams to close (a program it left running
// that holds them counts as running); then ends it with what it started
// and throws TimeoutError. The exit status is not looked at. Throws
// std::system_error when the child cannot be started.
Captured run_shell(const std::string& command, double timeout);

// As run_shell, but starts argv[0] directly with the arguments `argv`,
// nothing interpreted by a shell (Windows joins them with the standard
// command-line quoting). A name without a separator is searched as the
// system searches programs. Throws std::system_error when argv is empty or
// the program cannot be started.
Captured run_program(const std::vector<std::string>& argv, double timeout);

// The PowerShell program to start: "powershell" on Windows, "pwsh"
// elsewhere.
const char* powershell_program() noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_CAPTURE_H_
