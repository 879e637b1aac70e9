#include "toolkit/widget.h"

#include <algorithm>
#include <unordered_map>

#include "toolkit/access/tree.h"
#include "toolkit/display_text.h"
#include "toolkit/edit/field.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widget_internal.h"
#include "toolkit/widgets.h"

namespace tk {
namespace {

// Live windows keep their records (as tkinter's masters keep their
// children), so a handle can be found again from a path.
std::unordered_map<std::string, std::shared_ptr<WidgetRecord>> g_records;
std::uint64_t g_counter = 0;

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
  detail::rewrap(w);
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
  detail::rewrap(*this);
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
