// The standard dialogs. They are modal, so they sit behind an interface
// that tests replace with scripted answers (set_dialogs).
//
// Main thread only. A cancelled chooser gives nullopt.
#ifndef QV_TOOLKIT_DIALOGS_H_
#define QV_TOOLKIT_DIALOGS_H_

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/widget.h"

namespace tk {

// A file type for the file choosers: a label and its patterns, such as
// {"برامج", {"*.exe", "*.lnk"}}.
struct FileType {
  std::string label;
  std::vector<std::string> patterns;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual bool ask_yes_no(const Widget& parent, const std::string& title,
                          const std::string& message) = 0;
  // kind: "info", "warning" or "error".
  virtual void show_message(const Widget& parent, const std::string& kind,
                            const std::string& title,
                            const std::string& message) = 0;
  // The choosers below keep their own title when `title` is empty.
  // The chosen colour as "#rrggbb".
  virtual std::optional<std::string> choose_color(const Widget& parent,
                                                  const std::string& initial,
                                                  const std::string& title) = 0;
  virtual std::optional<std::string> open_file(
      const Widget& parent, const std::string& title,
      const std::vector<FileType>& types) = 0;
  // default_ext, when given, is added to a name typed without one.
  virtual std::optional<std::string> save_file(
      const Widget& parent, const std::string& title,
      const std::vector<FileType>& types,
      const std::optional<std::string>& default_ext) = 0;
  virtual std::optional<std::string> choose_directory(
      const Widget& parent, const std::string& title) = 0;
  // One line of text from a small modal window over `parent`: `prompt`
  // above an entry, OK (Enter) and cancel (Escape). The text as typed,
  // possibly empty; nullopt when cancelled or closed.
  virtual std::optional<std::string> ask_string(const Widget& parent,
                                                const std::string& title,
                                                const std::string& prompt) = 0;
};

// The texts of the dialogs in the interface's language; the layer above
// sets them. The button labels serve the message box (message_box.h), the
// choosers' "&OK"/"&Cancel" and ask_string; an empty label keeps Tk's own
// ("OK", "Cancel"...).
struct DialogLabels {
  std::string yes;
  std::string no;
  std::string ok;
  std::string cancel;
  // Tk's other English texts of its own dialogs (choosers, message box)
  // and what replaces each, in logical order ("&" marks Tk's keyboard
  // accelerators). Tk fills a "%1$s" place with a path after the lookup;
  // the place comes through whole.
  std::vector<std::pair<std::string, std::string>> texts = {};
  // Tk's English window titles of those dialogs and their replacements.
  // They go to the window manager as written: it shapes titles itself.
  std::vector<std::pair<std::string, std::string>> titles = {};
};
void set_dialog_labels(DialogLabels labels);
const DialogLabels& dialog_labels();

// Hands the texts set to the dialogs Tk draws itself (X11): through
// msgcat, in the ::tk namespace (where Tk's own catalogue would otherwise
// win), for every locale msgcat prefers, in the shown form Tk's labels
// need (titles as written). Tk's dialogs run it themselves before they open;
// the theme runs it when it styles a window. Nothing changes when neither the
// texts, the interpreter nor the preferred locales did. Without msgcat does
// nothing.
void apply_dialog_labels();

// The dialogs in force (Tk's own unless replaced).
Dialogs& dialogs();
// Replaces the dialogs and gives back the previous ones.
std::unique_ptr<Dialogs> set_dialogs(std::unique_ptr<Dialogs> d);

// Tk's standard choosers (tk_chooseColor, tk_getOpenFile, tk_getSaveFile,
// tk_chooseDirectory: Tk's own on X11, the system's on Windows), the
// program's message box (message_box.h, on both systems) and a one-line
// text box.
class TkDialogs : public Dialogs {
 public:
  bool ask_yes_no(const Widget& parent, const std::string& title,
                  const std::string& message) override;
  void show_message(const Widget& parent, const std::string& kind,
                    const std::string& title,
                    const std::string& message) override;
  std::optional<std::string> choose_color(const Widget& parent,
                                          const std::string& initial,
                                          const std::string& title) override;
  std::optional<std::string> open_file(
      const Widget& parent, const std::string& title,
      const std::vector<FileType>& types) override;
  std::optional<std::string> save_file(
      const Widget& parent, const std::string& title,
      const std::vector<FileType>& types,
      const std::optional<std::string>& default_ext) override;
  std::optional<std::string> choose_directory(
      const Widget& parent, const std::string& title) override;
  // Tk has no such dialog: a toplevel of our own, laid out right to left.
  std::optional<std::string> ask_string(const Widget& parent,
                                        const std::string& title,
                                        const std::string& prompt) override;
};

}  // namespace tk

#endif  // QV_TOOLKIT_DIALOGS_H_
