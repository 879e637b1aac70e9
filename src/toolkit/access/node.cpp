#include "toolkit/access/node.h"

#include <algorithm>

#include "platform/utf8.h"
#include "toolkit/access/tree.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace tk::access {
namespace {

bool themed(const std::string& cmd) { return cmd.rfind("ttk::", 0) == 0; }

std::string bare(const std::string& cmd) {
  return themed(cmd) ? cmd.substr(5) : cmd;
}

Role role_of_command(const std::string& cmd) {
  std::string c = bare(cmd);
  if (c == "tk" || c == "toplevel") return Role::kWindow;
  if (c == "button" || c == "menubutton") return Role::kButton;
  if (c == "checkbutton") return Role::kCheckBox;
  if (c == "radiobutton") return Role::kRadioButton;
  if (c == "entry" || c == "text" || c == "spinbox") return Role::kEdit;
  if (c == "listbox" || c == "treeview") return Role::kList;
  if (c == "label" || c == "message") return Role::kLabel;
  if (c == "combobox") return Role::kComboBox;
  if (c == "frame" || c == "labelframe" || c == "panedwindow" ||
      c == "notebook") {
    return Role::kGroup;
  }
  return Role::kUnknown;
}

bool ttk_state(const Widget& w, const char* state) {
  return w.call({"instate", state}) == "1";
}

std::string state_option(const Widget& w) {
  try {
    return w.call({"cget", "-state"});
  } catch (const TclError&) {
    return {};  // frames, toplevels
  }
}

// The first line of `text` that holds more than spaces.
std::string first_line(const std::string& text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (line.find_first_not_of(" \t\r") != std::string::npos) return line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Reads what the caller may ask of a window that is going: any Tk error
// gives the empty answer.
template <class T, class Fn>
T guarded_read(const Node& n, T empty, Fn&& fn) {
  if (!n.alive()) return empty;
  try {
    return fn();
  } catch (const TclError&) {
    return empty;
  }
}

}  // namespace

Node::Node(std::shared_ptr<WidgetRecord> rec, Node* parent, int row)
    : rec_(std::move(rec)), parent_(parent), row_(row) {}

bool Node::alive() const {
  return rec_ && rec_->alive && has_interp() &&
         rec_->generation == tk::detail::generation();
}

Role Node::role() const {
  if (row_ >= 0) return Role::kListItem;
  if (role_set_) return *role_set_;
  Role r = role_of_command(rec_->command);
  if (r == Role::kWindow && rec_->command == "toplevel" && alive()) {
    try {
      if (!tk::call({"wm", "transient", rec_->path}).empty()) {
        return Role::kDialog;
      }
    } catch (const TclError&) {
    }
  }
  return r;
}

std::string Node::widget_name() const {
  Widget w(rec_);
  std::string text = w.cget("text");
  if (!text.empty()) return text;
  std::string var = w.call({"cget", "-textvariable"});
  if (var.empty()) return {};
  try {
    return tk::detail::get_var(var);
  } catch (const TclError&) {
    return {};
  }
}

bool Node::is_tree() const { return rec_->command == "ttk::treeview"; }

std::string Node::tree_item() const {
  std::vector<std::string> items = Treeview(rec_).get_children();
  if (row_ < 0 || static_cast<std::size_t>(row_) >= items.size()) return {};
  return items[static_cast<std::size_t>(row_)];
}

std::string Node::tree_row_name() const {
  // The cells in reading order: the columns run right to left, and Tk
  // lists them from the left.
  Treeview tv(rec_);
  std::string item = tree_item();
  if (item.empty()) return {};
  std::vector<std::string> cols =
      split_list(tv.call({"cget", "-displaycolumns"}));
  if (cols.empty() || cols.front() == "#all") {
    cols = split_list(tv.call({"cget", "-columns"}));
  }
  std::string out;
  for (auto it = cols.rbegin(); it != cols.rend(); ++it) {
    std::string cell = tv.set(item, *it);
    if (cell.empty()) continue;
    if (!out.empty()) out += "، ";
    out += cell;
  }
  return out;
}

int Node::row_count() const {
  if (!alive()) return 0;
  try {
    if (is_tree()) {
      return static_cast<int>(Treeview(rec_).get_children().size());
    }
    if (rec_->command == "listbox") return std::max(0, Listbox(rec_).size());
  } catch (const TclError&) {
  }
  return 0;
}

std::string Node::window_name() const {
  // A window whose content is a note is named by the note's first line;
  // the program's main window by its title.
  std::vector<Node*> todo;
  if (rec_->command == "toplevel") todo.assign(kids_.rbegin(), kids_.rend());
  while (!todo.empty()) {
    Node* n = todo.back();
    todo.pop_back();
    if (n->rec_->command == "text" && n->rec_->editor) {
      std::string line = first_line(n->rec_->editor->text());
      if (!line.empty()) return line;
      break;
    }
    if (n->role() == Role::kWindow || n->role() == Role::kDialog) continue;
    todo.insert(todo.end(), n->kids_.rbegin(), n->kids_.rend());
  }
  return tk::call({"wm", "title", rec_->path});
}

std::string Node::label_name() const {
  if (auto label = label_.lock()) {
    if (label->alive) return Widget(label).cget("text");
  }
  if (!parent_) return {};
  const std::vector<Node*>& sibs = parent_->kids_;
  auto it = std::find(sibs.begin(), sibs.end(), this);
  if (it == sibs.begin() || it == sibs.end()) return {};
  Node* before = *(it - 1);
  if (before->role() != Role::kLabel || !before->alive()) return {};
  return before->widget_name();
}

std::string Node::name() const {
  return guarded_read(*this, std::string(), [&]() -> std::string {
    if (row_ >= 0) return is_tree() ? tree_row_name() : Listbox(rec_).get(row_);
    if (name_set_) return *name_set_;
    switch (role()) {
      case Role::kWindow:
      case Role::kDialog:
        return window_name();
      case Role::kEdit:
      case Role::kList:
      case Role::kComboBox:
        return label_name();
      case Role::kButton:
      case Role::kCheckBox:
      case Role::kRadioButton:
      case Role::kLabel:
        return widget_name();
      case Role::kGroup:
        return bare(rec_->command) == "labelframe" ? widget_name()
                                                   : std::string();
      default:
        return {};
    }
  });
}

std::string Node::value() const {
  return guarded_read(*this, std::string(), [&]() -> std::string {
    if (row_ >= 0) return {};
    switch (role()) {
      case Role::kEdit: {
        if (rec_->editor) return rec_->editor->text();
        if (rec_->command == "text") return Text(rec_).get("1.0", "end-1c");
        return Widget(rec_).call({"get"});
      }
      case Role::kComboBox:
        return Combobox(rec_).get();
      case Role::kCheckBox:
      case Role::kRadioButton:
        return has(kChecked) ? "1" : "0";
      case Role::kList: {
        if (is_tree()) {
          std::vector<std::string> sel = Treeview(rec_).selection();
          std::vector<std::string> all = Treeview(rec_).get_children();
          auto it = sel.empty() ? all.end()
                                : std::find(all.begin(), all.end(), sel[0]);
          if (it == all.end()) return {};
          Node row(rec_, nullptr, static_cast<int>(it - all.begin()));
          return row.tree_row_name();
        }
        if (rec_->command != "listbox") return {};
        Listbox lb(rec_);
        std::vector<int> sel = lb.curselection();
        return sel.empty() ? std::string() : lb.get(sel.front());
      }
      default:
        return {};
    }
  });
}

std::uint32_t Node::states() const {
  return guarded_read(*this, std::uint32_t{0}, [&]() -> std::uint32_t {
    Widget w(rec_);
    std::uint32_t s = 0;
    if (tk::call({"winfo", "viewable", rec_->path}) == "1") s |= kShowing;
    if (row_ >= 0) {
      s |= kSelectable;
      if (is_tree()) {
        std::string item = tree_item();
        std::vector<std::string> sel = Treeview(rec_).selection();
        if (!item.empty() &&
            std::find(sel.begin(), sel.end(), item) != sel.end()) {
          s |= kSelected;
        }
      } else if (tk::call({rec_->path, "selection", "includes", row_}) == "1") {
        s |= kSelected;
      }
      return s;
    }
    Role r = role();
    bool ttk = themed(rec_->command);
    std::string state = ttk ? std::string() : state_option(w);
    bool disabled = ttk ? ttk_state(w, "disabled") : state == "disabled";
    bool readonly = ttk ? ttk_state(w, "readonly") : state == "readonly";
    if (rec_->command == "text" && disabled) {
      // A text box the user cannot type into is read, not greyed.
      disabled = false;
      readonly = true;
    }
    if (disabled) s |= kDisabled;
    if (readonly && (r == Role::kEdit || r == Role::kComboBox)) s |= kReadOnly;
    if (rec_->command == "text") s |= kMultiLine;
    bool interactive = r == Role::kButton || r == Role::kCheckBox ||
                       r == Role::kRadioButton || r == Role::kEdit ||
                       r == Role::kList || r == Role::kComboBox;
    if (interactive && !disabled) {
      std::string take = w.call({"cget", "-takefocus"});
      if (take != "0") s |= kFocusable;
    }
    if (tk::call({"focus"}) == rec_->path) s |= kFocused;
    if (r == Role::kCheckBox || r == Role::kRadioButton) {
      bool on = false;
      if (ttk) {
        on = ttk_state(w, "selected");
      } else {
        std::string var = w.call({"cget", "-variable"});
        std::string onvalue =
            w.call({"cget", r == Role::kCheckBox ? "-onvalue" : "-value"});
        try {
          std::string v = tk::detail::get_var(var);
          on =
              v == onvalue || (onvalue == "1" && tk::detail::get_bool_var(var));
        } catch (const TclError&) {
          on = false;  // unset, or not a boolean
        }
      }
      if (on) s |= kChecked;
    }
    return s;
  });
}

Bounds Node::bounds() const {
  return guarded_read(*this, Bounds{}, [&]() -> Bounds {
    Widget w(rec_);
    Bounds b{w.winfo_int("rootx"), w.winfo_int("rooty"), w.winfo_int("width"),
             w.winfo_int("height")};
    if (row_ < 0) return b;
    std::vector<std::string> box =
        is_tree() ? call_list({rec_->path, "bbox", tree_item()})
                  : call_list({rec_->path, "bbox", row_});
    if (box.size() != 4) return Bounds{};  // scrolled out of view
    return Bounds{b.x + int_of(box[0]), b.y + int_of(box[1]), b.width,
                  int_of(box[3])};
  });
}

std::string Node::description() const {
  return alive() ? description_ : std::string();
}

bool Node::expanded() const {
  if (row_ >= 0 || !alive() || role() != Role::kComboBox) return false;
  try {
    // Tk makes the list's window when it is first shown.
    std::string pop = rec_->path + ".popdown";
    if (tk::call({"winfo", "exists", pop}) != "1") return false;
    return tk::call({"wm", "state", pop}) == "normal";
  } catch (const TclError&) {
    return false;
  }
}

bool Node::set_expanded(bool show) {
  if (row_ >= 0 || !alive() || role() != Role::kComboBox) return false;
  if (show && (states() & kDisabled)) return false;
  if (expanded() == show) return true;
  try {
    // The procedures the combo box's own arrow and Escape key run.
    tk::call(
        {show ? "ttk::combobox::Post" : "ttk::combobox::Unpost", rec_->path});
    detail::acted_on_widget(*rec_);
  } catch (const TclError&) {
    return false;
  }
  return expanded() == show;
}

std::uint32_t Node::actions() const {
  std::uint32_t s = states();
  if (!alive() || (s & kDisabled)) return 0;
  if (row_ >= 0) return kSelect | kFocus;
  switch (role()) {
    case Role::kButton:
      return kPress | kFocus;
    case Role::kCheckBox:
    case Role::kRadioButton:
      return kPress | kToggle | kFocus;
    case Role::kEdit:
    case Role::kComboBox:
      return (s & kReadOnly) ? std::uint32_t{kFocus} : kSetValue | kFocus;
    case Role::kList:
      return kFocus;
    case Role::kWindow:
    case Role::kDialog:
      return kFocus;
    default:
      return 0;
  }
}

bool Node::do_action(Action a, const std::string& text) {
  if ((actions() & a) == 0) return false;
  // A press may destroy this node with its window (a dialog's "yes"):
  // the widget's node is looked for again afterwards, by its record, which
  // this copy keeps from being reused. A row's change is its list's.
  auto acted = [rec = rec_] {
    detail::acted_on_widget(*rec);
    return true;
  };
  try {
    Widget w(rec_);
    switch (a) {
      case kFocus:
        if (row_ >= 0 && is_tree()) {
          w.focus_set();
          w.call({"focus", tree_item()});
        } else if (row_ >= 0) {
          w.focus_set();
          w.call({"activate", row_});
        } else {
          w.focus_set();
        }
        return acted();
      case kPress:
      case kToggle:
        w.call({"invoke"});
        return acted();
      case kSelect: {
        if (is_tree()) {
          // Tk sends <<TreeviewSelect>> itself once idle.
          std::string item = tree_item();
          if (item.empty()) return false;
          Treeview(rec_).selection_set({item});
          w.call({"focus", item});
          w.call({"see", item});
          return acted();
        }
        Listbox lb(rec_);
        lb.selection_clear();
        lb.selection_set(row_);
        lb.call({"activate", row_});
        lb.see(row_);
        lb.event_generate("<<ListboxSelect>>");
        return acted();
      }
      case kSetValue:
        if (auto f = edit::field_of(w)) {
          // As the user would: select everything and paste over it, so the
          // program's change callback runs and undo can take it back.
          f->select_all();
          f->paste(text);
        } else if (rec_->command == "text") {
          Text t(rec_);
          t.delete_range("1.0", "end");
          t.insert("1.0", text);
        } else {
          w.call({"delete", 0, "end"});
          w.call({"insert", 0, text});
        }
        return acted();
    }
  } catch (const TclError&) {
    return false;
  }
  return false;
}

bool Node::text_state(TextState& out) const {
  if (row_ >= 0 || role() != Role::kEdit || !alive()) return false;
  if (rec_->editor) {
    const edit::Model& m = rec_->editor->model();
    out.text = platform::utf8_encode(m.text());
    out.caret = m.caret().pos;
    auto [from, to] = m.selection();
    out.selection_from = from;
    out.selection_to = to;
    return true;
  }
  out = TextState{value(), 0, 0, 0};
  return true;
}

const std::vector<Node*>& Node::children() {
  if (role() == Role::kList && alive()) {
    auto n = static_cast<std::size_t>(row_count());
    // Rows past the end go; a reader learns of the list's change.
    for (std::size_t i = n; i < rows_.size(); ++i) {
      detail::row_dropped(rows_[i].get());
    }
    if (rows_.size() > n) rows_.resize(n);
    while (rows_.size() < n) {
      rows_.push_back(
          std::make_unique<Node>(rec_, this, static_cast<int>(rows_.size())));
    }
  }
  all_ = kids_;
  for (const auto& r : rows_) all_.push_back(r.get());
  return all_;
}

bool Node::char_bounds(int offset, Bounds& out) const {
  if (row_ >= 0 || role() != Role::kEdit) return false;
  return guarded_read(*this, false, [&] {
    Widget w(rec_);
    std::string index;
    if (rec_->editor) {
      int size = static_cast<int>(rec_->editor->model().text().size());
      if (offset < 0 || offset >= size) return false;
      index = rec_->editor->shown_index(offset);
    } else {
      if (offset < 0) return false;
      index = rec_->command == "text"
                  ? "1.0 + " + std::to_string(offset) + " chars"
                  : std::to_string(offset);
    }
    std::vector<std::string> box = call_list({rec_->path, "bbox", index});
    if (box.size() != 4) return false;  // scrolled out of view
    out = Bounds{w.winfo_int("rootx") + int_of(box[0]),
                 w.winfo_int("rooty") + int_of(box[1]), int_of(box[2]),
                 int_of(box[3])};
    return true;
  });
}

bool Node::set_selection(int from, int to) {
  if (row_ >= 0 || role() != Role::kEdit || !alive()) return false;
  if (from > to) std::swap(from, to);
  try {
    if (rec_->editor) {
      int size = static_cast<int>(rec_->editor->model().text().size());
      from = std::clamp(from, 0, size);
      to = std::clamp(to, 0, size);
      if (from == to) {
        rec_->editor->move_caret(from);
      } else {
        rec_->editor->select(from, to);
      }
      detail::acted_on(this);
      return true;
    }
    Widget w(rec_);
    if (rec_->command == "text") {
      std::string a = "1.0 + " + std::to_string(from) + " chars";
      std::string b = "1.0 + " + std::to_string(to) + " chars";
      w.call({"mark", "set", "insert", b});
      w.call({"tag", "remove", "sel", "1.0", "end"});
      if (from != to) w.call({"tag", "add", "sel", a, b});
    } else {
      w.call({"icursor", to});
      w.call({"selection", "clear"});
      if (from != to) w.call({"selection", "range", from, to});
    }
    detail::acted_on(this);
    return true;
  } catch (const TclError&) {
    return false;
  }
}

namespace {

bool is_window(Node* n) {
  Role r = n->role();
  return r == Role::kWindow || r == Role::kDialog;
}

}  // namespace

int Node::child_count() {
  int count = 0;
  for (Node* n : children()) count += is_window(n) ? 0 : 1;
  return count;
}

platform::access::Element* Node::child(int i) {
  if (i < 0) return nullptr;
  for (Node* n : children()) {
    if (is_window(n)) continue;
    if (i-- == 0) return n;
  }
  return nullptr;
}

platform::access::Element* Node::parent_element() const {
  if (row_ < 0 && is_window(const_cast<Node*>(this))) return nullptr;
  return parent_;
}

std::uint64_t Node::id() const {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
}

std::uintptr_t Node::native_window() const {
  if (row_ >= 0) return 0;
  return guarded_read(*this, std::uintptr_t{0}, [&]() -> std::uintptr_t {
    std::string id = is_window(const_cast<Node*>(this))
                         ? tk::call({"wm", "frame", rec_->path})
                         : tk::call({"winfo", "id", rec_->path});
    return static_cast<std::uintptr_t>(std::stoull(id, nullptr, 0));
  });
}

}  // namespace tk::access
