// One copy of each program per user and sign-in session. A later start
// asks the running copy to come to the front and ends without a window
// or touching any file; a copy that was killed never blocks the next
// (the system releases its lock). When the runtime folder cannot be
// trusted the lock is taken in the app folder instead, so there is always
// one; when no lock at all can be had the program does not start, rather
// than risk two copies writing the same files. See platform/instance.h.
//
// Main thread only.
#ifndef QV_STANDALONE_SINGLE_COPY_H_
#define QV_STANDALONE_SINGLE_COPY_H_

#include <memory>
#include <string>

#include "platform/instance.h"
#include "standalone/tool.h"
#include "toolkit/widget.h"

namespace standalone {

// The tool window's title: the tool's name, " — ", the brand.
std::string window_title(const ToolSpec& spec);

// Claims the program of `spec` before its window is built, its data
// folder the suite's app folder. `later`: another copy runs (it has been
// asked to come forward); `no_lock`: one line in the failure log says why.
// With either the caller ends without a window.
platform::ProgramClaim claim_single_copy(const ToolSpec& spec);

// While `root` lives, checks every few hundred milliseconds from the Tk
// event loop whether a later copy has asked for the window, and then
// de-iconifies, raises and focuses it. A null `copy` hears nothing.
void serve_raise_requests(const tk::Widget& root,
                          std::shared_ptr<platform::FirstCopy> copy);

}  // namespace standalone

#endif  // QV_STANDALONE_SINGLE_COPY_H_
