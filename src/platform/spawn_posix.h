// Starting programs, for the POSIX side: the one place that creates
// processes, through posix_spawn. Every program starts with default signal
// handling (glibc keeps the signals it reserves for itself ignored), an
// empty signal mask and none of our descriptors above 2
// (another thread's pipe would otherwise stay open in it), and a failed
// exec is reported to the caller. Implemented in spawn_posix.cpp. Not for
// code outside src/platform.
#ifndef QV_PLATFORM_SPAWN_POSIX_H_
#define QV_PLATFORM_SPAWN_POSIX_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::posix {

struct SpawnOptions {
  // Descriptors to put on the program's standard streams; -1 leaves ours.
  int in = -1;
  int out = -1;
  int err = -1;
  // A process group of its own (so a time-out can end what it starts), or
  // a session of its own (so a terminal's Ctrl+C never reaches it).
  enum class Group { same, own_group, own_session };
  Group group = Group::same;
};

// Runs the program at `path` with the argument list `args` (args[0] is
// its name) and gives its process id; the caller reaps it. Throws
// std::system_error with the system's reason (ENOENT, EACCES, ENOEXEC...)
// when it cannot be started or its exec fails, and for an argument holding
// a NUL character.
pid_t spawn(const std::string& path, const std::vector<std::string>& args,
            const SpawnOptions& options = {});

// Waits for `pid` to end, retrying after signals.
void reap(pid_t pid);

// Reaps `pid` whenever it ends, on a thread of its own, without holding
// the caller.
void reap_later(pid_t pid) noexcept;

}  // namespace platform::posix

namespace platform {

// Runs args[0] (a path) with `args` as its argument list in a session of
// its own and does not wait for it; it is reaped when it ends. True when
// it was started. Never throws.
bool spawn_detached(const std::vector<std::string>& args) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_SPAWN_POSIX_H_
