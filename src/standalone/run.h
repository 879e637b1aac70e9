// The runner: every program's entry hands its tool class to run().
#ifndef QV_STANDALONE_RUN_H_
#define QV_STANDALONE_RUN_H_

#include <string>
#include <vector>

#include "common/startup.h"
#include "platform/desktop.h"
#include "standalone/screen_readers.h"
#include "standalone/single_copy.h"
#include "standalone/tool.h"
#include "standalone/tool_window.h"
#include "toolkit/interp.h"

namespace standalone {

// Decides from the command line (program path first) what to start; only
// the first argument is looked at, exactly and case-sensitively. A switch
// the tool class does not offer is ignored and the window opens. Gives
// true when a windowless mode handled the run.
template <ToolClass T>
bool run_modes(const std::vector<std::string>& command_line) {
  const std::string first = command_line.size() > 1 ? command_line[1] : "";
  if constexpr (HasBackground<T>) {
    if (first == "--background") {
      T::background();
      return true;
    }
  }
  if constexpr (HasHeadless<T>) {
    if (first == "--backup") {
      T::headless(std::vector<std::string>(command_line.begin() + 2,
                                           command_line.end()));
      return true;
    }
  }
  if constexpr (HasEarly<T>) {
    if (T::early(command_line)) return true;
  }
  return false;
}

// Runs the program for tool class T and gives its exit status. One copy
// of a program's window per user: a later start brings the running copy
// forward and ends with 0; a start that cannot take the lock at all ends
// with 1 (see single_copy.h).
template <ToolClass T>
int run(int argc, char** argv) {
  // The theme must be in place before the first window of any mode.
  common::init();
  if (run_modes<T>(platform::command_line(argc, argv))) return 0;
  ToolSpec spec = ToolSpec::of<T>();
  // Before the window exists, so a second copy is quick and shows nothing.
  platform::ProgramClaim claim = claim_single_copy(spec);
  if (claim.claim == platform::Claim::later) return 0;
  if (claim.claim == platform::Claim::no_lock) return 1;
  std::string name = spec.name;
  ToolWindow window(std::move(spec));
  serve_raise_requests(window.root(), std::move(claim.copy));
  serve_screen_readers(window.root(), std::move(name));
  tk::mainloop();
  return 0;
}

}  // namespace standalone

#endif  // QV_STANDALONE_RUN_H_
