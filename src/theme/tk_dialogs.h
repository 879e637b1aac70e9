// Tk's own dialogs on X11 (file chooser, folder chooser, colour chooser)
// in the program's language and colours. Windows shows the system's native
// choosers, which follow the system and are left alone. Message boxes are
// the toolkit's own on both systems (toolkit/message_box.h).
//
// Main thread only.
#ifndef QV_THEME_TK_DIALOGS_H_
#define QV_THEME_TK_DIALOGS_H_

#include <string>
#include <utility>
#include <vector>

#include "toolkit/widget.h"

namespace theme {

// Tk's English texts and the Arabic ones that replace them, in logical
// order ("&" marks Tk's keyboard accelerators; the Arabic keeps none):
// the texts of DIALOG_LABELS (hooks.h), beside its button labels.
const std::vector<std::pair<std::string, std::string>>& dialog_texts();
// The same for the titles of those dialogs' windows.
const std::vector<std::pair<std::string, std::string>>& dialog_titles();

// When Tk draws its dialogs itself (the X11 windowing system): sets
// DIALOG_LABELS as the toolkit's dialog labels and hands them to Tk's
// dialogs (tk::apply_dialog_labels), sends the message boxes Tk's scripts
// open to the toolkit's box (tk::route_tk_message_boxes), colours their classic
// widgets through the option database, darkens the file list that Tk
// paints white and moves the colon Tk adds after the colour chooser's
// Arabic labels to their left end. Elsewhere does nothing. Applying it again
// sets the same values again and binds nothing twice. A Tk error is
// thrown as tk::TclError.
void tk_dialogs(const tk::Widget& root);

}  // namespace theme

#endif  // QV_THEME_TK_DIALOGS_H_
