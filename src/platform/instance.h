// Telling copies of a program apart. Implemented in instance_win.cpp
// (named mutexes: "Global\VLM_<name>" for background jobs, across signed-in
// users; "Local\VLM_app_<program>" for a program's window, per sign-in
// session; the running copy's window found by its class and title) and
// instance_posix.cpp (flock on files in the user's runtime folder,
// $XDG_RUNTIME_DIR, else a private folder of the user's in the temporary
// folder; a Unix-domain socket beside the program's lock file on which the
// running copy hears later ones).
//
// Locks are held until the process ends and are released by the system
// however it ends, so a copy that was killed never blocks the next one.
#ifndef QV_PLATFORM_INSTANCE_H_
#define QV_PLATFORM_INSTANCE_H_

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

// Decides whether this process is the first copy of `program` for this
// user and session. The first copy gets a FirstCopy, which it keeps while
// its window lives. A later copy asks the first to come forward (Windows:
// de-iconifies, raises and activates the top-level window titled `title`
// itself) and gets null; it should then end without a window. Failures
// count as being first, so the program always starts when it cannot tell.
// Main thread, before the window exists.
std::unique_ptr<FirstCopy> claim_program(const std::string& program,
                                         const std::string& title) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_INSTANCE_H_
