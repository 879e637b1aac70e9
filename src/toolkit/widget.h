// Widget handles: thin, copyable references to Tk windows, in the shape of
// Python's tkinter. A handle holds the window's record (path name, master,
// Tk widget command, the callbacks registered for it, the logical texts
// behind what it shows, and a slot for the layer above). The record
// outlives the window; exists() tells whether the window is still there.
//
// Every widget, classic or themed, is created by create(); every root by
// create_root(); every caller's named options become a flat Tk option list
// in option_list(); Treeview tags are configured by tree_tag_configure().
// These four are hook points: see toolkit/hooks.h.
//
// Main thread only. Tcl errors are thrown as tk::TclError.
#ifndef QV_TOOLKIT_WIDGET_H_
#define QV_TOOLKIT_WIDGET_H_

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/interp.h"
#include "toolkit/value.h"

namespace tk {

namespace edit {
class Field;
}  // namespace edit

// A text as Tk shows it (display_text.h) and the logical text it came from.
struct ShownText {
  std::string shown;
  std::string logical;
};

struct WidgetRecord {
  std::string path;
  std::shared_ptr<WidgetRecord> master;  // null for a root
  std::string command;                   // "label", "ttk::button", "tk" (root)
  bool alive = true;
  std::uint64_t generation = 0;       // interpreter it belongs to
  std::vector<std::string> commands;  // released when the window dies
  std::map<std::string, std::vector<std::string>> bindings;  // per sequence
  // The logical texts behind what the window shows transformed, so that
  // reading back gives what was set however many texts the program shows:
  // per option ("text", a read-only combobox's value), per row of a list
  // box or value of a combobox, and by shown text for parts without a
  // stable key (menu entries, canvas items, tree cells, text-box inserts),
  // forgotten when the window is emptied.
  std::map<std::string, ShownText> shown_options;
  std::vector<ShownText> shown_rows;
  std::unordered_map<std::string, std::string> shown_items;
  // Text that must be broken into lines by us before Tk wraps it (see
  // display_text.h); set by the option-list conversion.
  std::optional<std::string> wrap_text;
  // The editing layer behind a field the user types into (edit/field.h):
  // it keeps the logical text, Tk shows its display form.
  std::shared_ptr<edit::Field> editor;
  // Belongs to the layer above (the theme keeps its marks here); the
  // toolkit never reads it.
  std::any slot;
};

class Widget {
 public:
  Widget() = default;
  explicit Widget(std::shared_ptr<WidgetRecord> rec) : rec_(std::move(rec)) {}

  bool valid() const { return rec_ != nullptr; }
  // True when the editing layer (edit/field.h) serves this field: its
  // keys, pointer, clipboard and selection are the layer's alone.
  bool has_editor() const { return rec_ != nullptr && rec_->editor != nullptr; }
  const std::string& path() const { return rec_->path; }
  const std::string& widget_command() const { return rec_->command; }
  std::optional<Widget> master() const;
  const std::shared_ptr<WidgetRecord>& record() const { return rec_; }
  operator Value() const { return Ref{rec_->path}; }
  bool operator==(const Widget& o) const { return rec_ == o.rec_; }

  // True while the Tk window exists.
  bool exists() const;

  // Runs `path words...` (a widget sub-command) and gives the result.
  std::string call(std::initializer_list<Value> words) const;
  std::string call(const std::vector<Value>& words) const;
  // Runs `path words... options...`, the options converted through
  // option_list with this widget.
  std::string call_opts(std::initializer_list<Value> words,
                        const Options& opts) const;

  void configure(const Options& opts) const;
  std::string cget(const std::string& option) const;  // name without hyphen
  void pack(const Options& opts = {}) const;
  void grid(const Options& opts = {}) const;
  void place(const Options& opts = {}) const;
  void pack_forget() const;
  // grid rowconfigure / columnconfigure of this widget as a container.
  void grid_rowconfigure(int index, const Options& opts) const;
  void grid_columnconfigure(int index, const Options& opts) const;
  void destroy() const;
  std::vector<Widget> children() const;  // in Tk's order

  // Binds `handler` to `sequence` on this widget. With add, the handler
  // runs after the existing ones; without, it replaces them (and the
  // replaced callbacks are released).
  void bind(const std::string& sequence, EventHandler handler,
            bool add = false) const;
  // Registers a command that lives as long as this widget.
  std::string register_callback(Command fn) const;

  std::string winfo(const std::string& what) const;  // winfo <what> path
  int winfo_int(const std::string& what) const;
  // wm <what> path args... (this widget must be a toplevel or the root)
  std::string wm(std::initializer_list<Value> words) const;
  void focus_set() const;
  // event generate path sequence ?-option value ...?
  void event_generate(const std::string& sequence, const Options& opts = {},
                      bool when_tail = false) const;

 private:
  std::shared_ptr<WidgetRecord> rec_;
};

// One handler bound by bind_class, for unbind_class.
struct ClassBinding {
  std::string tag;
  std::string sequence;
  std::string command;  // the Tcl command that runs the handler
};

// Adds `handler` to (or, without add, replaces) the binding of `sequence`
// on the binding tag `tag` (a class such as "Entry", or "all"). Class
// bindings hold for every widget of the class in the application; the
// handler lives as long as the root window, or until unbind_class.
ClassBinding bind_class(const std::string& tag, const std::string& sequence,
                        EventHandler handler, bool add = true);

// Takes the one handler `b` out of its tag's binding, leaving every other
// script bound there as it was, and releases it. Does nothing when it is
// no longer bound (replaced, or the interpreter is gone).
void unbind_class(const ClassBinding& b);

// The record of the window `path`, if a handle was ever made for it.
std::optional<Widget> widget_for_path(const std::string& path);

// Options for a root window.
struct RootArgs {
  std::string class_name;  // becomes argv0 and the root's class
};

// The four hook points. Each is the operation currently in force; the
// default implementations are below (default_*). Hooks are installed and
// removed through toolkit/hooks.h.
Widget create(const Widget& master, const std::string& command,
              const Options& opts, const std::vector<Value>& extra = {});
Widget create_root(const RootArgs& args);
OptionList option_list(const Widget& w, const Options& opts);
std::string tree_tag_configure(const Widget& tree, const std::string& tag,
                               const std::optional<std::string>& query,
                               const Options& opts);

// The root window of the current interpreter.
Widget root();

namespace detail {
Widget default_create(const Widget& master, const std::string& command,
                      const Options& opts, const std::vector<Value>& extra);
// Also sets the process's pixel scale (toolkit/screen_scale.h).
Widget default_create_root(const RootArgs& args);
OptionList default_option_list(const Widget& w, const Options& opts);
std::string default_tree_tag_configure(const Widget& tree,
                                       const std::string& tag,
                                       const std::optional<std::string>& query,
                                       const Options& opts);
}  // namespace detail

}  // namespace tk

#endif  // QV_TOOLKIT_WIDGET_H_
