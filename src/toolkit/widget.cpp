#include "toolkit/widget.h"

#include <unordered_map>

#include "toolkit/hooks.h"

namespace tk {
namespace {

// Live windows keep their records (as tkinter's masters keep their
// children), so a handle can be found again from a path.
std::unordered_map<std::string, std::shared_ptr<WidgetRecord>> g_records;
std::uint64_t g_counter = 0;

hooks::CreateFn g_create = detail::default_create;
hooks::CreateRootFn g_create_root = detail::default_create_root;
hooks::OptionListFn g_option_list = detail::default_option_list;
hooks::TreeTagFn g_tree_tag = detail::default_tree_tag_configure;

void release(WidgetRecord& rec) {
  rec.alive = false;
  for (const std::string& name : rec.commands) delete_command(name);
  rec.commands.clear();
  rec.bindings.clear();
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

namespace hooks {
void wrap_create(const std::function<CreateFn(CreateFn)>& wrapper) {
  g_create = wrapper(g_create);
}
void wrap_create_root(
    const std::function<CreateRootFn(CreateRootFn)>& wrapper) {
  g_create_root = wrapper(g_create_root);
}
void wrap_option_list(
    const std::function<OptionListFn(OptionListFn)>& wrapper) {
  g_option_list = wrapper(g_option_list);
}
void wrap_tree_tag(const std::function<TreeTagFn(TreeTagFn)>& wrapper) {
  g_tree_tag = wrapper(g_tree_tag);
}
}  // namespace hooks

Widget create(const Widget& master, const std::string& command,
              const Options& opts, const std::vector<Value>& extra) {
  return g_create(master, command, opts, extra);
}

Widget create_root(const RootArgs& args) { return g_create_root(args); }

OptionList option_list(const Widget& w, const Options& opts) {
  return g_option_list(w, opts);
}

std::string tree_tag_configure(const Widget& tree, const std::string& tag,
                               const std::optional<std::string>& query,
                               const Options& opts) {
  return g_tree_tag(tree, tag, query, opts);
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
  return w;
}

Widget default_create_root(const RootArgs& args) {
  detail::init_interp(args.class_name);
  Widget w(new_record(".", nullptr, "tk"));
  watch(w.record());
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
      out.push_back(value);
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
}

std::string Widget::cget(const std::string& option) const {
  return call({"cget", "-" + option});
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
  std::string script = bind_script(cmd);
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
  return std::stoi(winfo(what));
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
