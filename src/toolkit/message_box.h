// The program's message box, drawn by Tk on every system so that it reads
// like the rest of the interface: laid out right to left (icon at the right,
// text justified right, the buttons from the right with the default first),
// labelled with the dialog labels set for the interface (dialogs.h) and
// coloured by the theme through the toolkit's hooks. Windows' own box would
// follow the system's language and colours instead.
//
// Modal: the box grabs the pointer and keyboard, stays over the toplevel of
// `parent` and is centred over it (over the screen when that window is not
// shown, as in background mode). Keys as in a native box: Enter presses the
// button that has the focus (the default at first), Escape the cancelling
// one, Tab and the arrow keys move between buttons, Space presses too.
//
// Main thread only. Returns when the box is closed. A Tk error is thrown as
// tk::TclError.
#ifndef QV_TOOLKIT_MESSAGE_BOX_H_
#define QV_TOOLKIT_MESSAGE_BOX_H_

#include <string>

#include "toolkit/widget.h"

namespace tk {

struct MessageBoxSpec {
  // "question", "warning", "info" or "error": the icon.
  std::string icon = "info";
  // Tk's button sets: "ok", "okcancel", "yesno", "yesnocancel",
  // "retrycancel" or "abortretryignore".
  std::string type = "ok";
  std::string title = {};
  std::string message = {};  // logical text; may hold line breaks
  std::string detail = {};   // a second paragraph under it; may be empty
  // The answer of the button that has the focus first; empty: the first.
  std::string default_answer = {};
};

// The answer of the button pressed: "yes", "no", "ok", "cancel", "abort",
// "retry" or "ignore", as Tk's tk_messageBox answers. Escape and closing
// the window give the cancelling answer of the type ("no" for "yesno",
// "ok" for "ok", "cancel" where there is a cancel button, "abort" for
// "abortretryignore"). Throws tk::TclError for an unknown icon, type or
// default, before anything is shown.
std::string message_box(const Widget& parent, const MessageBoxSpec& spec);

// Makes tk_messageBox open this box, for the questions Tk's own scripts ask
// (its file chooser's on X11; Windows' native choosers ask through the
// system's box themselves). Takes Tk's options; an unknown option, icon or
// type shows nothing and answers the empty text, reported as a callback
// error. Once per interpreter; later calls do nothing.
void route_tk_message_boxes();

}  // namespace tk

#endif  // QV_TOOLKIT_MESSAGE_BOX_H_
