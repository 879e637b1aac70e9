#include "platform/spawn_posix.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform::posix {
namespace {

[[noreturn]] void fail(int err, const std::string& what) {
  throw std::system_error(err, std::generic_category(), what);
}

// posix_spawn's attribute and file-action objects, destroyed on every path.
struct Attr {
  posix_spawnattr_t a;
  Attr() {
    if (int e = posix_spawnattr_init(&a)) fail(e, "posix_spawnattr_init");
  }
  ~Attr() { posix_spawnattr_destroy(&a); }
};
struct Actions {
  posix_spawn_file_actions_t f;
  Actions() {
    if (int e = posix_spawn_file_actions_init(&f)) {
      fail(e, "posix_spawn_file_actions_init");
    }
  }
  ~Actions() { posix_spawn_file_actions_destroy(&f); }
};

}  // namespace

pid_t spawn(const std::string& path, const std::vector<std::string>& args,
            const SpawnOptions& options) {
  std::vector<char*> argv;
  for (const std::string& a : args) {
    if (a.find('\0') != std::string::npos) {
      fail(EINVAL, "argument holds a NUL character");
    }
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  if (path.empty() || path.find('\0') != std::string::npos) {
    fail(EINVAL, "cannot start a program without a path");
  }

  Attr attr;
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  // An ignored signal or a blocked one would otherwise survive exec.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr.a, &all);
  posix_spawnattr_setsigmask(&attr.a, &none);
  if (options.group == SpawnOptions::Group::own_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr.a, 0);
  } else if (options.group == SpawnOptions::Group::own_session) {
    flags |= POSIX_SPAWN_SETSID;
  }
  posix_spawnattr_setflags(&attr.a, flags);

  Actions actions;
  const int targets[3] = {0, 1, 2};
  const int sources[3] = {options.in, options.out, options.err};
  for (int i = 0; i < 3; ++i) {
    // dup2 onto itself clears the close-on-exec mark, as is meant here.
    if (sources[i] >= 0) {
      posix_spawn_file_actions_adddup2(&actions.f, sources[i], targets[i]);
    }
  }
  posix_spawn_file_actions_addclosefrom_np(&actions.f, 3);

  pid_t pid = -1;
  // glibc reports the child's exec failure as the result.
  if (int e = posix_spawn(&pid, path.c_str(), &actions.f, &attr.a, argv.data(),
                          environ)) {
    fail(e, "cannot start " + (args.empty() ? path : args[0]));
  }
  return pid;
}

void reap(pid_t pid) {
  int status = 0;
  // ECHILD when the process ignores SIGCHLD: the child was reaped for us.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void reap_later(pid_t pid) noexcept {
  try {
    std::thread([pid] { reap(pid); }).detach();
  } catch (...) {
    // No thread: the ended child stays a zombie until we exit.
  }
}

}  // namespace platform::posix

namespace platform {

bool spawn_detached(const std::vector<std::string>& args) noexcept {
  try {
    if (args.empty()) return false;
    posix::SpawnOptions options;
    options.group = posix::SpawnOptions::Group::own_session;
    posix::reap_later(posix::spawn(args[0], args, options));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
