// Rows for choosing a folder or a file: a label at the right, an entry
// holding the path, and a button "اختار" at the left that opens the
// standard chooser (through tk::dialogs(), owned by the main window). The
// user may also type the path; a cancelled chooser leaves the entry as it
// was.
//
// Main thread only; Tk errors are thrown as tk::TclError.
#ifndef QV_HELPERS_WIDGETS_PICKERS_H_
#define QV_HELPERS_WIDGETS_PICKERS_H_

#include <optional>
#include <string>
#include <vector>

#include "toolkit/dialogs.h"
#include "toolkit/variable.h"
#include "toolkit/widget.h"

namespace helpers {

// The variable holding the chosen folder, empty at first.
tk::StringVar pick_folder_row(const tk::Widget& parent,
                              const std::string& label);

// The variable holding the chosen file, empty at first. With `save` the
// button opens the save dialog, which gets `ext` as its default extension
// when one is given; otherwise the open dialog, which never gets one.
tk::StringVar pick_file_row(const tk::Widget& parent, const std::string& label,
                            const std::vector<tk::FileType>& types,
                            bool save = false,
                            const std::optional<std::string>& ext = {});

}  // namespace helpers

#endif  // QV_HELPERS_WIDGETS_PICKERS_H_
