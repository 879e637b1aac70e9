// POSIX side of capture.h. Children are started through spawn_posix.h
// (never through a shell unless running a command text through /bin/sh
// is the function's job).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/capture.h"
#include "platform/fd_posix.h"
#include "platform/portable.h"
#include "platform/search_path.h"
#include "platform/spawn_posix.h"

namespace platform {
namespace {

using Clock = portable::Clock;

using posix::Fd;
using posix::make_pipe;
using posix::open_null;
using posix::Pipe;
using posix::throw_errno;

// The program to execute for `program`: a name holding "/" as it is,
// else the executable found along PATH; empty when there is none.
std::string program_path(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return program;
  return find_in_path(program);
}

using portable::deadline_after;

// poll() takes an int of milliseconds.
int ms_until(Clock::time_point deadline) {
  return static_cast<int>(portable::ms_until(deadline, INT_MAX));
}

// Runs the program at `path` with `args`, standard input from the null
// device, both output streams captured, in a process group of its own so
// that a time-out ends whatever it started too.
Captured capture(const std::string& path, const std::vector<std::string>& args,
                 double timeout) {
  Fd null_in = open_null(O_RDONLY);
  Pipe out = make_pipe();
  Pipe err = make_pipe();
  const Clock::time_point deadline = deadline_after(timeout);

  posix::SpawnOptions options;
  options.in = null_in.get();
  options.out = out.write.get();
  options.err = err.write.get();
  options.group = posix::SpawnOptions::Group::own_group;
  const pid_t child = posix::spawn(path, args, options);
  null_in.reset();
  out.write.reset();
  err.write.reset();

  auto end_child = [&] {
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    posix::reap(child);
    throw TimeoutError("no end after " + std::to_string(timeout) +
                       " s: " + args[0]);
  };

  Captured result;
  pollfd fds[2] = {{out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_streams = 2;
  char buffer[65536];
  while (open_streams > 0) {
    int wait_ms = ms_until(deadline);
    if (wait_ms == 0) end_child();
    int n = ::poll(fds, 2, wait_ms);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::kill(-child, SIGKILL);
      posix::reap(child);
      throw_errno(e, "poll");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        fds[i].fd = -1;  // ignored by poll from now on
        --open_streams;
      }
    }
  }
  // Both streams ended; the child may still be running.
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno == ECHILD)) return result;
    if (ms_until(deadline) == 0) end_child();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

Captured run_shell(const std::string& command, double timeout) {
  return capture("/bin/sh", {"/bin/sh", "-c", command}, timeout);
}

Captured run_program(const std::vector<std::string>& argv, double timeout) {
  if (argv.empty()) throw_errno(EINVAL, "no program given");
  std::string path = program_path(argv[0]);
  if (path.empty()) throw_errno(ENOENT, "cannot start " + argv[0]);
  return capture(path, argv, timeout);
}

const char* powershell_program() noexcept { return "pwsh"; }

}  // namespace platform
