#include "toolkit/modal.h"

#include "toolkit/interp.h"

namespace tk {

void run_modal(const Widget& top, const Widget& focus, bool wait_visible) {
  top.wm({"deiconify"});
  focus.focus_set();
  try {
    if (wait_visible) call({"tkwait", "visibility", top});
    call({"grab", "set", top});
  } catch (const TclError&) {
    // Closed before it showed, not viewable, or another application's
    // grab holds.
  }
  try {
    // Tk moves the keyboard focus only inside an application that has it
    // already; with no window manager (or one slow to hand it over) the
    // new window would not get it, and typing would go elsewhere. Once
    // the window is shown, take it.
    if (top.exists() && top.winfo("viewable") == "1") {
      call({"focus", "-force", focus});
    }
  } catch (const TclError&) {
    // Gone meanwhile.
  }
  if (top.exists()) call({"tkwait", "window", top});
}

}  // namespace tk
