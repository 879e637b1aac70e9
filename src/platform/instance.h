// Telling copies of a program apart. Implemented in instance_win.cpp
// (named mutexes: "Global\VLM_<name>" for background jobs, across signed-in
// users; "Local\VLM_app_<program>" for a program's window, per sign-in
// session; the running copy's window found by its class and title) and
// instance_posix.cpp (flock on files in the user's runtime folder,
// $XDG_RUNTIME_DIR, else a private folder of the user's in the temporary
// folder; a Unix-domain socket beside the program's lock file on which the
// running copy hears later ones). A program whose runtime lock cannot be
// had (a folder another user made first, a failed mutex) locks a file in
// its data folder instead.
//
// Locks are held until the process ends and are released by the system
// however it ends, so a copy that was killed never blocks the next one.
#ifndef QV_PLATFORM_INSTANCE_H_
#define QV_PLATFORM_INSTANCE_H_

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// Takes the lock of the background job `name` and holds it for the life of
// the process. False only when another process, or an earlier call in this
// process, holds it; any failure to take it answers true. Any thread.
bool hold_job_lock(const std::string& name) noexcept;

// The running copy of a program: what it owns for as long as it runs.
class FirstCopy {
 public:
  virtual ~FirstCopy() = default;
  // True when a later copy has asked this one to come to the front since
  // the last call. Never blocks, never throws. Main thread.
  virtual bool take_raise_requests() noexcept = 0;
};

// What claim_program found.
enum class Claim {
  first,    // this process holds the program's lock
  later,    // another copy holds it and was asked to come forward
  no_lock,  // no lock could be had: another copy may be writing the data
};

struct ProgramClaim {
  Claim claim = Claim::no_lock;
  // With `first`: what the running copy keeps while its window lives.
  // Null when it cannot hear later copies; the lock is held all the same.
  std::unique_ptr<FirstCopy> copy;
  // With `no_lock`: the system's reason, for the failure log (no path).
  std::string why;
};

// Decides whether this process is the first copy of `program` for this
// user. The lock is taken in the runtime folder (Windows: the session's
// named mutex); when that cannot be trusted or used for any reason but
// another copy holding it, in `data_folder`, the folder the program keeps
// its data in (created when missing; never when the first lock answers),
// so that two copies never share that folder unguarded. A later copy asks
// the first to come forward where it can (Windows: de-iconifies, raises
// and activates the top-level window titled `title` itself) and should
// then end without a window. `no_lock` (nothing could be locked, memory
// ran out) means the program cannot tell and must not write its data.
// Main thread, before the window exists.
ProgramClaim claim_program(const std::string& program, const std::string& title,
                           const std::filesystem::path& data_folder) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_INSTANCE_H_
