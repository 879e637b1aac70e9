#include "toolkit/widget.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "toolkit/access/tree.h"
#include "toolkit/display_text.h"
#include "toolkit/edit/field.h"
#include "toolkit/hooks.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace tk {
namespace {

// Live windows keep their records (as tkinter's masters keep their
// children), so a handle can be found again from a path.
std::unordered_map<std::string, std::shared_ptr<WidgetRecord>> g_records;
std::uint64_t g_counter = 0;

// One hook point: the default operation, the wrappers in the order they
// were installed, and the operation they make. The operation is shared,
// so removing a hook while it runs leaves the running one intact.
template <class Fn>
struct HookPoint {
  explicit HookPoint(Fn base) : base(std::move(base)) { rebuild(); }
  void rebuild() {
    Fn fn = base;
    for (const auto& [id, wrapper] : wrappers) fn = wrapper(fn);
    current = std::make_shared<const Fn>(std::move(fn));
  }
  hooks::HookId add(std::function<Fn(Fn)> wrapper) {
    hooks::HookId id = ++next_hook_id();
    wrappers.emplace_back(id, std::move(wrapper));
    rebuild();
    return id;
  }
  bool remove(hooks::HookId id) {
    if (std::erase_if(wrappers,
                      [id](const auto& w) { return w.first == id; }) == 0) {
      return false;
    }
    rebuild();
    return true;
  }
  static hooks::HookId& next_hook_id() {
    static hooks::HookId n = 0;
    return n;
  }
  Fn base;
  std::vector<std::pair<hooks::HookId, std::function<Fn(Fn)>>> wrappers;
  std::shared_ptr<const Fn> current;
};

HookPoint<hooks::CreateFn>& create_point() {
  static HookPoint<hooks::CreateFn> p(detail::default_create);
  return p;
}
HookPoint<hooks::CreateRootFn>& create_root_point() {
  static HookPoint<hooks::CreateRootFn> p(detail::default_create_root);
  return p;
}
HookPoint<hooks::OptionListFn>& option_list_point() {
  static HookPoint<hooks::OptionListFn> p(detail::default_option_list);
  return p;
}
HookPoint<hooks::TreeTagFn>& tree_tag_point() {
  static HookPoint<hooks::TreeTagFn> p(detail::default_tree_tag_configure);
  return p;
}

void release(WidgetRecord& rec) {
  rec.alive = false;
  // Tk runs a window's <Destroy> bindings after its event handlers, so
  // their commands must outlive this moment: they go once Tk is idle.
  std::vector<std::string> later;
  if (auto it = rec.bindings.find("<Destroy>"); it != rec.bindings.end()) {
    later = it->second;
  }
  for (const std::string& name : rec.commands) {
    if (std::find(later.begin(), later.end(), name) == later.end()) {
      delete_command(name);
    }
  }
  if (!later.empty()) {
    try {
      after(0, [later] {
        for (const std::string& name : later) delete_command(name);
      });
    } catch (...) {
      // The interpreter is going: it takes its commands with it.
    }
  }
  rec.commands.clear();
  rec.bindings.clear();
  rec.editor.reset();
  access::detail::widget_released(rec);
  auto it = g_records.find(rec.path);
  if (it != g_records.end() && it->second.get() == &rec) g_records.erase(it);
}

// Records the window and arranges for its callbacks to be released when
// Tk destroys it, whoever destroys it.
void watch(const std::shared_ptr<WidgetRecord>& rec) {
  std::weak_ptr<WidgetRecord> weak = rec;
  detail::watch_destroy(rec->path, [weak] {
    if (auto r = weak.lock()) release(*r);
  });
}

std::shared_ptr<WidgetRecord> new_record(std::string path,
                                         std::shared_ptr<WidgetRecord> master,
                                         std::string command) {
  auto rec = std::make_shared<WidgetRecord>();
  rec->path = std::move(path);
  rec->master = std::move(master);
  rec->command = std::move(command);
  rec->generation = detail::generation();
  g_records[rec->path] = rec;
  return rec;
}

}  // namespace

namespace detail {
Value display_value(const Widget& w, const std::string& name,
                    const Value& value, const Options& opts);
}  // namespace detail

// Line breaking of wrapped right-to-left texts. Which texts take it is the
// wrap policy's choice (display_text.h); how they are broken is here.
// Breaks a wrapped label's logical text into lines by measured width and
// gives Tk the visual lines: Tk would wrap the visual string from the left
// and put the lines of a right-to-left paragraph in the wrong order.
static void rewrap(const Widget& w) {
  std::optional<std::string> logical = std::move(w.record()->wrap_text);
  w.record()->wrap_text.reset();
  if (!logical) return;
  const std::string& path = w.path();
  std::string length = w.call({"cget", "-wraplength"});
  if (length.empty()) return;  // a themed label without wrapping
  double width = double_of(tk::call({"winfo", "fpixels", path, length}));
  if (width <= 0) return;
  std::string font = w.call({"cget", "-font"});
  if (font.empty()) {
    std::string style = w.call({"cget", "-style"});
    if (style.empty()) style = tk::call({"winfo", "class", path});
    font = tk::call({"ttk::style", "lookup", style, "-font"});
    if (font.empty()) font = tk::call({"ttk::style", "lookup", ".", "-font"});
    if (font.empty()) font = "TkDefaultFont";
  }
  auto fits = [&](const std::string& line) {
    return double_of(tk::call({"font", "measure", font, "-displayof", path,
                               to_visual(line)})) <= width;
  };
  std::string shown;
  std::size_t start = 0;
  while (true) {
    std::size_t end = logical->find('\n', start);
    std::string para = logical->substr(start, end - start);
    std::string line;
    std::size_t pos = 0;
    while (pos <= para.size()) {
      std::size_t space = para.find(' ', pos);
      std::string word = para.substr(pos, space - pos);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && !fits(candidate)) {
        shown += to_visual(line) + "\n";
        line = word;
      } else {
        line = candidate;
      }
      if (space == std::string::npos) break;
      pos = space + 1;
    }
    shown += to_visual(line);
    if (end == std::string::npos) break;
    shown += "\n";
    start = end + 1;
  }
  tk::call({path, "configure", "-text", shown});
  w.record()->shown_options["text"] = ShownText{shown, *logical};
}

namespace hooks {
HookId wrap_create(std::function<CreateFn(CreateFn)> wrapper) {
  return create_point().add(std::move(wrapper));
}
HookId wrap_create_root(std::function<CreateRootFn(CreateRootFn)> wrapper) {
  return create_root_point().add(std::move(wrapper));
}
HookId wrap_option_list(std::function<OptionListFn(OptionListFn)> wrapper) {
  return option_list_point().add(std::move(wrapper));
}
HookId wrap_tree_tag(std::function<TreeTagFn(TreeTagFn)> wrapper) {
  return tree_tag_point().add(std::move(wrapper));
}
void remove(HookId id) {
  (void)(create_point().remove(id) || create_root_point().remove(id) ||
         option_list_point().remove(id) || tree_tag_point().remove(id));
}
}  // namespace hooks

Widget create(const Widget& master, const std::string& command,
              const Options& opts, const std::vector<Value>& extra) {
  auto fn = create_point().current;
  return (*fn)(master, command, opts, extra);
}

Widget create_root(const RootArgs& args) {
  auto fn = create_root_point().current;
  return (*fn)(args);
}

OptionList option_list(const Widget& w, const Options& opts) {
  auto fn = option_list_point().current;
  return (*fn)(w, opts);
}

std::string tree_tag_configure(const Widget& tree, const std::string& tag,
                               const std::optional<std::string>& query,
                               const Options& opts) {
  auto fn = tree_tag_point().current;
  return (*fn)(tree, tag, query, opts);
}

Widget root() {
  auto w = widget_for_path(".");
  if (!w) throw TclError("no root window");
  return *w;
}

std::optional<Widget> widget_for_path(const std::string& path) {
  auto it = g_records.find(path);
  if (it == g_records.end()) return std::nullopt;
  if (!it->second->alive) return std::nullopt;
  return Widget(it->second);
}

namespace detail {

// Widgets whose -text the user never edits: shown in visual order where Tk
// does not do it (display_text.h).
bool shows_text(const std::string& command) {
  static const std::set<std::string> kinds = {
      "label",           "button",           "checkbutton",
      "radiobutton",     "labelframe",       "menubutton",
      "message",         "canvas",           "ttk::label",
      "ttk::button",     "ttk::checkbutton", "ttk::radiobutton",
      "ttk::labelframe", "ttk::menubutton",  "ttk::notebook",
      "ttk::treeview"};
  return kinds.count(command) > 0;
}

bool wraps_text(const std::string& command) {
  return command == "label" || command == "ttk::label" || command == "message";
}

bool readonly_in(const Widget& w, const Options& opts) {
  for (const auto& [name, value] : opts) {
    if (name == "state") return value.is_text() && value.text() == "readonly";
  }
  if (tk::call({"winfo", "exists", w.path()}) != "1") return false;
  return w.call({"cget", "-state"}) == "readonly";
}

// Widgets whose texts belong to their parts (items, entries, cells), not
// to one option of the window.
bool texts_in_parts(const std::string& command) {
  return command == "canvas" || command == "menu" || command == "ttk::treeview";
}

// The visual form of a text that sits in a part of `rec`, remembered there.
std::string shown_in_part(WidgetRecord& rec, const std::string& logical) {
  std::string shown = to_visual(logical);
  if (shown != logical) rec.shown_items[shown] = logical;
  return shown;
}

Value display_list(WidgetRecord& rec, const Value& value, bool rows) {
  if (value.kind() != Value::Kind::kList) return value;
  std::vector<Value> out;
  if (rows) rec.shown_rows.clear();
  for (const Value& v : value.list()) {
    if (!v.is_text()) {
      out.push_back(v);
    } else if (rows) {
      std::string shown = to_visual(v.text());
      rec.shown_rows.push_back(ShownText{shown, v.text()});
      out.emplace_back(std::move(shown));
    } else {
      out.emplace_back(shown_in_part(rec, v.text()));
    }
  }
  return Value(std::move(out));
}

Value display_value(const Widget& w, const std::string& name,
                    const Value& value, const Options& opts) {
  if (!display_transform_enabled()) return value;
  const std::string& cmd = w.widget_command();
  WidgetRecord& rec = *w.record();
  if (name == "text" && value.is_text() && shows_text(cmd)) {
    if (texts_in_parts(cmd)) return Value(shown_in_part(rec, value.text()));
    if (wraps_text(cmd) && wrapped_by_layer(cmd, value.text())) {
      rec.wrap_text = value.text();
    }
    std::string shown = to_visual(value.text());
    rec.shown_options["text"] = ShownText{shown, value.text()};
    return Value(std::move(shown));
  }
  if (name == "label" && value.is_text() && cmd == "menu") {
    return Value(shown_in_part(rec, value.text()));
  }
  if (name == "values" && cmd == "ttk::treeview") {
    return display_list(rec, value, false);
  }
  if (name == "values" && cmd == "ttk::combobox") {
    if (readonly_in(w, opts)) return display_list(rec, value, true);
    rec.shown_rows.clear();  // an editable box keeps what it is given
  }
  return value;
}

Widget default_create(const Widget& master, const std::string& command,
                      const Options& opts, const std::vector<Value>& extra) {
  std::string path = master.path() == "." ? std::string() : master.path();
  path += ".w";
  path += std::to_string(++g_counter);
  Widget w(new_record(path, master.record(), command));
  try {
    std::vector<Value> words{Value(command), Value(path)};
    words.insert(words.end(), extra.begin(), extra.end());
    OptionList ol = option_list(w, opts);
    words.insert(words.end(), ol.begin(), ol.end());
    tk::call(std::span<const Value>(words));
  } catch (...) {
    release(*w.record());
    throw;
  }
  watch(w.record());
  access::detail::widget_made(w.record());
  rewrap(w);
  // Every one-line field the user types into edits right to left through
  // the editing layer; a read-only combobox only shows its values.
  if (command == "ttk::entry" || command == "entry" ||
      (command == "ttk::combobox" &&
       w.call({"cget", "-state"}) != "readonly")) {
    edit::attach(w);
  }
  // Rows are shown in their display form; other programs get the text.
  if (command == "listbox") serve_listbox_rows(w);
  return w;
}

Widget default_create_root(const RootArgs& args) {
  detail::init_interp(args.class_name);
  Widget w(new_record(".", nullptr, "tk"));
  watch(w.record());
  access::detail::widget_made(w.record());
  // Before the hooks wrapped around this one (the theme's sheet) run.
  set_pixel_scale(measure_pixel_scale(w));
  return w;
}

OptionList default_option_list(const Widget& w, const Options& opts) {
  OptionList out;
  out.reserve(opts.size() * 2);
  for (const auto& [name, value] : opts) {
    if (value.is_none()) continue;
    out.emplace_back("-" + name);
    if (value.kind() == Value::Kind::kCommand) {
      std::string cmd = register_command(value.command());
      w.record()->commands.push_back(cmd);
      out.emplace_back(Ref{cmd});
    } else {
      out.push_back(display_value(w, name, value, opts));
    }
  }
  return out;
}

std::string default_tree_tag_configure(const Widget& tree,
                                       const std::string& tag,
                                       const std::optional<std::string>& query,
                                       const Options& opts) {
  std::vector<Value> words{Value(tree.path()), Value("tag"), Value("configure"),
                           Value(tag)};
  if (query) words.emplace_back("-" + *query);
  for (const auto& [name, value] : opts) {
    if (value.is_none()) continue;
    words.emplace_back("-" + name);
    words.push_back(value);
  }
  return tk::call(std::span<const Value>(words));
}

}  // namespace detail

std::optional<Widget> Widget::master() const {
  if (!rec_ || !rec_->master) return std::nullopt;
  return Widget(rec_->master);
}

bool Widget::exists() const {
  if (!rec_ || !rec_->alive || !has_interp()) return false;
  if (rec_->generation != detail::generation()) return false;
  return tk::call({"winfo", "exists", rec_->path}) == "1";
}

std::string Widget::call(std::initializer_list<Value> words) const {
  std::vector<Value> all{Value(rec_->path)};
  all.insert(all.end(), words.begin(), words.end());
  return tk::call(std::span<const Value>(all));
}

std::string Widget::call(const std::vector<Value>& words) const {
  std::vector<Value> all{Value(rec_->path)};
  all.insert(all.end(), words.begin(), words.end());
  return tk::call(std::span<const Value>(all));
}

std::string Widget::call_opts(std::initializer_list<Value> words,
                              const Options& opts) const {
  std::vector<Value> all{Value(rec_->path)};
  all.insert(all.end(), words.begin(), words.end());
  OptionList ol = option_list(*this, opts);
  all.insert(all.end(), ol.begin(), ol.end());
  return tk::call(std::span<const Value>(all));
}

void Widget::configure(const Options& opts) const {
  call_opts({"configure"}, opts);
  rewrap(*this);
}

std::string Widget::cget(const std::string& option) const {
  // Tk shows a field's display form through a variable of the layer's;
  // the program's own is the one it gave.
  if (option == "textvariable" && rec_->editor) return rec_->editor->variable();
  std::string value = call({"cget", "-" + option});
  auto it = rec_->shown_options.find(option);
  if (it != rec_->shown_options.end() && it->second.shown == value) {
    return it->second.logical;
  }
  return value;
}

namespace {
// Geometry-manager commands take the widget after the sub-command word, so
// they are built here rather than through Widget::call.
void manage(const Widget& w, const char* manager, const Options& opts) {
  std::vector<Value> words{Value(manager), Value("configure"), Value(w.path())};
  OptionList ol = option_list(w, opts);
  words.insert(words.end(), ol.begin(), ol.end());
  tk::call(std::span<const Value>(words));
}
}  // namespace

void Widget::pack(const Options& opts) const { manage(*this, "pack", opts); }
void Widget::grid(const Options& opts) const { manage(*this, "grid", opts); }
void Widget::place(const Options& opts) const { manage(*this, "place", opts); }
void Widget::pack_forget() const { tk::call({"pack", "forget", path()}); }

void Widget::grid_rowconfigure(int index, const Options& opts) const {
  std::vector<Value> words{Value("grid"), Value("rowconfigure"), Value(path()),
                           Value(index)};
  OptionList ol = option_list(*this, opts);
  words.insert(words.end(), ol.begin(), ol.end());
  tk::call(std::span<const Value>(words));
}

void Widget::grid_columnconfigure(int index, const Options& opts) const {
  std::vector<Value> words{Value("grid"), Value("columnconfigure"),
                           Value(path()), Value(index)};
  OptionList ol = option_list(*this, opts);
  words.insert(words.end(), ol.begin(), ol.end());
  tk::call(std::span<const Value>(words));
}

void Widget::destroy() const {
  if (!rec_ || !rec_->alive || !has_interp()) return;
  tk::call({"destroy", rec_->path});
}

std::vector<Widget> Widget::children() const {
  std::vector<Widget> out;
  for (const std::string& p : tk::call_list({"winfo", "children", path()})) {
    if (auto w = widget_for_path(p)) out.push_back(*w);
  }
  return out;
}

void Widget::bind(const std::string& sequence, EventHandler handler,
                  bool add) const {
  std::string cmd = register_event_command(std::move(handler));
  rec_->commands.push_back(cmd);
  std::string script = bind_script(cmd, sequence);
  try {
    tk::call({"bind", path(), sequence, add ? "+" + script : script});
  } catch (...) {
    delete_command(cmd);
    rec_->commands.pop_back();
    throw;
  }
  auto& bound = rec_->bindings[sequence];
  if (!add) {
    // The replaced scripts can never run again: release their commands.
    for (const std::string& old : bound) {
      delete_command(old);
      std::erase(rec_->commands, old);
    }
    bound.clear();
  }
  bound.push_back(cmd);
}

ClassBinding bind_class(const std::string& tag, const std::string& sequence,
                        EventHandler handler, bool add) {
  Widget r = root();
  std::string cmd = register_event_command(std::move(handler));
  r.record()->commands.push_back(cmd);
  std::string script = bind_script(cmd, sequence);
  tk::call({"bind", tag, sequence, add ? "+" + script : script});
  return {tag, sequence, cmd};
}

void unbind_class(const ClassBinding& b) {
  if (!has_interp()) return;
  // Tk joins added scripts with line breaks; ours is one line. Only that
  // line and one line break beside it go: other code's scripts stay byte
  // for byte, blank lines included.
  const std::string ours = bind_script(b.command, b.sequence);
  const std::string bound = tk::call({"bind", b.tag, b.sequence});
  std::string kept;
  bool found = false;
  for (std::size_t start = 0; start <= bound.size();) {
    std::size_t end = std::min(bound.find('\n', start), bound.size());
    if (std::string_view(bound).substr(start, end - start) == ours) {
      found = true;
      // The break before our line, or after it when it comes first.
      kept = start > 0 ? bound.substr(0, start - 1) + bound.substr(end)
                       : bound.substr(std::min(end + 1, bound.size()));
      break;
    }
    start = end + 1;
  }
  if (!found) return;
  tk::call({"bind", b.tag, b.sequence, kept});
  delete_command(b.command);
  if (auto r = widget_for_path("."))
    std::erase(r->record()->commands, b.command);
}

std::string Widget::register_callback(Command fn) const {
  std::string cmd = register_command(std::make_shared<ArgsCommand>(
      [fn = std::move(fn)](const std::vector<std::string>&) { fn(); }));
  rec_->commands.push_back(cmd);
  return cmd;
}

std::string Widget::winfo(const std::string& what) const {
  return tk::call({"winfo", what, path()});
}

int Widget::winfo_int(const std::string& what) const {
  return int_of(winfo(what));
}

std::string Widget::wm(std::initializer_list<Value> words) const {
  std::vector<Value> all{Value("wm")};
  auto it = words.begin();
  if (it != words.end()) all.push_back(*it++);
  all.emplace_back(path());
  all.insert(all.end(), it, words.end());
  return tk::call(std::span<const Value>(all));
}

void Widget::focus_set() const { tk::call({"focus", path()}); }

void Widget::event_generate(const std::string& sequence, const Options& opts,
                            bool when_tail) const {
  std::vector<Value> words{Value("event"), Value("generate"), Value(path()),
                           Value(sequence)};
  OptionList ol = option_list(*this, opts);
  words.insert(words.end(), ol.begin(), ol.end());
  if (when_tail) {
    words.emplace_back("-when");
    words.emplace_back("tail");
  }
  tk::call(std::span<const Value>(words));
}

}  // namespace tk
