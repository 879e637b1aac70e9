#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/detached.h"
#include "platform/opener.h"
#include "platform/search_path.h"

extern char** environ;

namespace platform {
namespace {

// Reads one errno value from `fd` until every writer has closed it.
// Gives 0 when nothing was written.
int read_error(int fd) {
  int err = 0;
  size_t got = 0;
  while (got < sizeof err) {
    ssize_t n = read(fd, reinterpret_cast<char*>(&err) + got, sizeof err - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == sizeof err ? err : (got == 0 ? 0 : EIO);
}

void report(int fd, int err) {
  // Nothing to do if this fails: the reader then sees success or EOF.
  ssize_t ignored = write(fd, &err, sizeof err);
  (void)ignored;
}

// Marks every descriptor above 2 close-on-exec (the error pipe already
// is). Async-signal-safe.
void mark_close_on_exec(long max_fd) {
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  // Older kernels: one call per possible descriptor.
  for (int fd = 3; fd < max_fd; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

// Runs args[0] with `args` as its argument list, not waited for. The
// intermediate child starts a new session (so a terminal's Ctrl+C never
// reaches what the user launched), forks the program and ends at once; it
// alone is reaped here, so no one else's children are touched, and the
// program is adopted by init. A close-on-exec pipe tells whether execve
// succeeded: it closes without data when it did. True when it did.
bool spawn_detached(const std::vector<std::string>& args) noexcept {
  // Everything the children need is made before fork: between fork and
  // exec a child of a threaded process may only make async-signal-safe
  // calls.
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  long max_fd = sysconf(_SC_OPEN_MAX);
  if (max_fd < 0 || max_fd > 65536) max_fd = 65536;

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      // The program starts with default signal handling and none of our
      // descriptors: an ignored signal or an open file would otherwise
      // survive execve.
      struct sigaction dfl = {};
      dfl.sa_handler = SIG_DFL;
      for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      mark_close_on_exec(max_fd);
      execve(argv[0], argv.data(), environ);
      report(fds[1], errno);
      _exit(127);
    }
    if (grandchild < 0) report(fds[1], errno);
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  // ECHILD when the process ignores SIGCHLD: the child was reaped for us.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = read_error(fds[0]);
  close(fds[0]);
  return err == 0;
}

bool open_path(const std::string& path) noexcept {
  try {
    // A NUL would cut the path short and open some other file.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    // A relative path that starts with "-" would read as an option to the
    // opener or to a script's interpreter; "./" keeps it the same file.
    std::string arg = path[0] == '-' ? "./" + path : path;
    if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
      return spawn_detached({arg});
    }
    std::string opener = find_in_path("xdg-open");
    if (!opener.empty()) return spawn_detached({opener, arg});
    opener = find_in_path("gio");
    if (!opener.empty()) return spawn_detached({opener, "open", arg});
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
