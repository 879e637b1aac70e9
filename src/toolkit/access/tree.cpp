#include "toolkit/access/tree.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <unordered_map>

#include "toolkit/hooks.h"
#include "toolkit/widgets.h"

namespace tk::access {

// The tree's side of a node: its links and what listeners last heard.
class TreeAccess {
 public:
  using Seen = Node::Seen;
  static std::vector<Node*>& kids(Node& n) { return n.kids_; }
  static void set_parent(Node& n, Node* p) { n.parent_ = p; }
  static void set_label(Node& n, const std::shared_ptr<WidgetRecord>& l) {
    n.label_ = l;
  }
  static std::unique_ptr<Seen>& seen(Node& n) { return n.seen_; }
  static double& last_announced(Node& n) { return n.last_announced_; }
  static bool& held(Node& n) { return n.held_; }
  static std::vector<std::unique_ptr<Node>>& rows(Node& n) { return n.rows_; }
  static int row_count(const Node& n) { return n.row_count(); }
  static void set_role(Node& n, Role r) { n.role_set_ = r; }
  static void set_name(Node& n, const std::string& s) { n.name_set_ = s; }
  static void set_description(Node& n, const std::string& s) {
    n.description_ = s;
  }
  static int& announce_ms(Node& n) { return n.announce_ms_; }
};

namespace {

using TA = TreeAccess;

std::unordered_map<const WidgetRecord*, std::unique_ptr<Node>> g_nodes;
std::vector<Listener*> g_listeners;
// Lists and tree views, whose rows change without a key or an option.
std::set<Node*> g_lists;
int g_interval_ms = 500;

// Observers, present only while someone listens.
struct Observers {
  std::vector<ClassBinding> bindings;
  std::uint64_t generation = 0;  // of the interpreter they are bound in
  hooks::HookId option_hook = 0;
  bool scheduled = false;
  TimerId hold_timer = 0;
  double hold_due = 0;
  std::set<Node*> dirty;  // to look at once idle
  std::set<Node*> held;   // changed too soon after their last announcement
  std::vector<Node*> opened;
  Node* focus = nullptr;  // as last announced
  // Rows freed while a check runs: an announcement may make a list count
  // its rows again, and the check must not look at one that went.
  std::set<Node*> dropped;
};
std::unique_ptr<Observers> g_obs;

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Node* find(const WidgetRecord* rec) {
  auto it = g_nodes.find(rec);
  return it == g_nodes.end() ? nullptr : it->second.get();
}

void emit(EventType type, Node* node) {
  Event e{type, node};
  // A listener may remove itself (or another) while it hears an event.
  std::vector<Listener*> now = g_listeners;
  for (Listener* l : now) {
    if (std::find(g_listeners.begin(), g_listeners.end(), l) !=
        g_listeners.end()) {
      guarded("accessibility listener", [&] { l->on_access_event(e); });
    }
  }
}

void check();
void schedule();

void schedule_hold(double due) {
  if (!g_obs) return;
  if (g_obs->hold_timer != 0 && g_obs->hold_due <= due) return;
  if (g_obs->hold_timer != 0) after_cancel(g_obs->hold_timer);
  int ms = std::max(0, static_cast<int>((due - now_seconds()) * 1000) + 1);
  g_obs->hold_due = due;
  g_obs->hold_timer = after(ms, [] {
    if (!g_obs) return;
    g_obs->hold_timer = 0;
    for (Node* n : g_obs->held) g_obs->dirty.insert(n);
    g_obs->held.clear();
    check();
  });
}

// Compares `n` with what listeners last heard of it and announces the
// difference; `force` announces held changes too.
void look_at(Node* n, bool force) {
  if (!n->alive()) return;
  auto& seen = TA::seen(*n);
  TA::Seen fresh;
  fresh.name = n->name();
  fresh.value = n->value();
  n->text_state(fresh.text);
  fresh.states = n->states() & ~std::uint32_t{kFocused};
  if (g_lists.count(n)) fresh.rows = TA::row_count(*n);
  if (!seen) {
    // First look: nothing to compare with.
    seen = std::make_unique<TA::Seen>(std::move(fresh));
    return;
  }
  bool name = fresh.name != seen->name;
  bool value = fresh.value != seen->value;
  bool text = fresh.text.text != seen->text.text;
  bool caret = fresh.text.caret != seen->text.caret ||
               fresh.text.selection_from != seen->text.selection_from ||
               fresh.text.selection_to != seen->text.selection_to;
  if (fresh.rows != seen->rows) {
    seen->rows = fresh.rows;
    emit(EventType::kChildrenChanged, n);
  }
  if (fresh.states != seen->states) {
    seen->states = fresh.states;
    emit(EventType::kStateChanged, n);
  }
  if (name || value || text) {
    double now = now_seconds();
    double& last = TA::last_announced(*n);
    int ms = TA::announce_ms(*n) >= 0 ? TA::announce_ms(*n) : g_interval_ms;
    double due = last + ms / 1000.0;
    if (!force && now < due) {
      g_obs->held.insert(n);
      TA::held(*n) = true;
      schedule_hold(due);
    } else {
      last = now;
      TA::held(*n) = false;
      g_obs->held.erase(n);
      seen->name = fresh.name;
      seen->value = fresh.value;
      std::string old_text = seen->text.text;
      seen->text.text = fresh.text.text;
      if (name) emit(EventType::kNameChanged, n);
      if (text) emit(EventType::kTextChanged, n);
      if (value && (!text || fresh.value != fresh.text.text)) {
        emit(EventType::kValueChanged, n);
      }
    }
  }
  if (caret) {
    seen->text.caret = fresh.text.caret;
    seen->text.selection_from = fresh.text.selection_from;
    seen->text.selection_to = fresh.text.selection_to;
    emit(EventType::kCaretMoved, n);
  }
}

void check_now(bool force) {
  if (!g_obs) return;
  g_obs->scheduled = false;
  std::vector<Node*> opened;
  opened.swap(g_obs->opened);
  for (Node* n : opened) emit(EventType::kWindowOpened, n);
  if (!g_obs) return;
  Node* focus = focused_node();
  if (focus != g_obs->focus) {
    g_obs->focus = focus;
    if (focus) {
      TA::seen(*focus).reset();
      look_at(focus, true);  // what the reader reads on arrival
      emit(EventType::kFocusMoved, focus);
    }
  }
  if (!g_obs) return;
  std::set<Node*> todo;
  todo.swap(g_obs->dirty);
  if (force) {
    todo.insert(g_obs->held.begin(), g_obs->held.end());
    g_obs->held.clear();
  }
  if (focus) todo.insert(focus);
  // A list's rows change by the program's doing, after any key or click.
  for (Node* n : g_lists) {
    if (TA::seen(*n)) todo.insert(n);
  }
  g_obs->dropped.clear();
  for (Node* n : todo) {
    if (!g_obs) return;
    if (g_obs->dropped.count(n)) continue;
    look_at(n, force);
  }
  if (g_obs) g_obs->dropped.clear();
}

void check() {
  guarded("accessibility", [] { check_now(false); });
}

void schedule() {
  if (!g_obs || g_obs->scheduled) return;
  g_obs->scheduled = true;
  after(0, check);
}

void mark(const std::string& path) {
  if (!g_obs) return;
  if (auto w = widget_for_path(path)) {
    if (Node* n = find(w->record().get())) g_obs->dirty.insert(n);
  }
  schedule();
}

// Binds the observers in the present interpreter, once per interpreter.
void bind_observers() {
  if (!g_obs || !has_interp()) return;
  if (g_obs->generation == tk::detail::generation()) return;
  g_obs->generation = tk::detail::generation();
  g_obs->bindings.clear();
  // Timers of an interpreter that is gone never fire.
  g_obs->scheduled = false;
  g_obs->hold_timer = 0;
  for (const char* seq : {"<FocusIn>", "<ButtonRelease>", "<<ListboxSelect>>",
                          "<<ComboboxSelected>>"}) {
    g_obs->bindings.push_back(
        bind_class("all", seq, [](tk::Event& e) { mark(e.widget); }));
  }
  for (bool press : {true, false}) {
    g_obs->bindings.push_back(bind_class(
        "all", press ? "<KeyPress>" : "<KeyRelease>", [press](tk::Event& e) {
          if (!press) mark(e.widget);
          platform::access::Key k{press, e.keysym, e.char_, e.keycode, e.state};
          std::vector<Listener*> now = g_listeners;
          for (Listener* l : now) {
            guarded("accessibility listener", [&] { l->on_access_key(k); });
          }
        }));
  }
}

void start_observing() {
  g_obs = std::make_unique<Observers>();
  g_obs->option_hook = hooks::wrap_option_list([](hooks::OptionListFn inner) {
    return [inner](const Widget& w, const Options& opts) {
      OptionList out = inner(w, opts);
      for (const auto& [name, value] : opts) {
        if (name == "text" || name == "state" || name == "values" ||
            name == "textvariable") {
          if (Node* n = find(w.record().get())) {
            // Still as before the change: what a first change is told
            // against, for a node no one has looked at yet.
            if (g_obs && !TA::seen(*n)) look_at(n, true);
            if (g_obs) g_obs->dirty.insert(n);
            schedule();
          }
          break;
        }
      }
      return out;
    };
  });
  bind_observers();
  if (has_interp()) {
    g_obs->focus = focused_node();
    if (g_obs->focus) look_at(g_obs->focus, true);
    for (Node* n : g_lists) look_at(n, true);  // so row changes are heard
  }
}

void stop_observing() {
  if (!g_obs) return;
  hooks::remove(g_obs->option_hook);
  if (has_interp() && g_obs->generation == tk::detail::generation()) {
    for (const ClassBinding& b : g_obs->bindings) unbind_class(b);
  }
  if (g_obs->hold_timer != 0 && has_interp() &&
      g_obs->generation == tk::detail::generation()) {
    after_cancel(g_obs->hold_timer);
  }
  for (auto& [rec, node] : g_nodes) {
    TA::seen(*node).reset();
    for (auto& row : TA::rows(*node)) TA::seen(*row).reset();
  }
  g_obs.reset();
}

void forget(Node* n) {
  if (!g_obs) return;
  g_obs->dirty.erase(n);
  g_obs->held.erase(n);
  std::erase(g_obs->opened, n);
  if (g_obs->focus == n) g_obs->focus = nullptr;
  g_obs->dropped.insert(n);
}

}  // namespace

Node* node_of(const Widget& w) {
  if (!w.valid()) return nullptr;
  Node* n = find(w.record().get());
  return n && n->alive() ? n : nullptr;
}

Node* root_node() {
  if (!has_interp()) return nullptr;
  auto w = widget_for_path(".");
  return w ? node_of(*w) : nullptr;
}

Node* focused_node() {
  if (!has_interp()) return nullptr;
  std::string path;
  try {
    path = tk::call({"focus"});
  } catch (const TclError&) {
    return nullptr;
  }
  if (path.empty()) return nullptr;
  auto w = widget_for_path(path);
  return w ? node_of(*w) : nullptr;
}

void label_for(const Widget& field, const Widget& label) {
  if (Node* n = node_of(field)) TA::set_label(*n, label.record());
}

namespace {

void changed(Node* n) {
  if (!g_obs) return;
  g_obs->dirty.insert(n);
  schedule();
}

}  // namespace

void set_role(const Widget& w, Role role) {
  if (Node* n = node_of(w)) TA::set_role(*n, role);
}

void set_name(const Widget& w, const std::string& name) {
  if (Node* n = node_of(w)) {
    TA::set_name(*n, name);
    changed(n);
  }
}

void set_description(const Widget& w, const std::string& description) {
  if (Node* n = node_of(w)) {
    TA::set_description(*n, description);
    changed(n);
  }
}

void set_announce_interval(const Widget& w, int ms) {
  if (Node* n = node_of(w)) TA::announce_ms(*n) = std::max(0, ms);
}

void add_listener(Listener* l) {
  if (std::find(g_listeners.begin(), g_listeners.end(), l) !=
      g_listeners.end()) {
    return;
  }
  g_listeners.push_back(l);
  if (g_listeners.size() == 1) start_observing();
}

void remove_listener(Listener* l) {
  std::erase(g_listeners, l);
  if (g_listeners.empty()) stop_observing();
}

bool listening() { return !g_listeners.empty(); }

int coalesce_interval() { return g_interval_ms; }
void set_coalesce_interval(int ms) { g_interval_ms = std::max(0, ms); }

void flush() {
  guarded("accessibility", [] { check_now(true); });
}

namespace detail {

void widget_made(const std::shared_ptr<WidgetRecord>& rec) {
  // A window stands beside the others under the application's root,
  // whichever widget Tk made it in.
  const WidgetRecord* master = rec->master.get();
  if (rec->command == "toplevel") {
    while (master && master->master) master = master->master.get();
  }
  Node* parent = master ? find(master) : nullptr;
  auto node = std::make_unique<Node>(rec, parent);
  Node* n = node.get();
  g_nodes[rec.get()] = std::move(node);
  if (parent) TA::kids(*parent).push_back(n);
  if (rec->command == "listbox" || rec->command == "ttk::treeview") {
    g_lists.insert(n);
  }
  if (!g_obs) return;
  if (!rec->master) bind_observers();  // a new root: a new interpreter
  // Seen once idle, so that its first change is heard as one.
  g_obs->dirty.insert(n);
  schedule();
  if (rec->command == "toplevel") g_obs->opened.push_back(n);
}

void acted_on(Node* n) {
  if (!g_obs || !n) return;
  g_obs->dirty.insert(n);
  schedule();
}

void acted_on_widget(const WidgetRecord& rec) {
  if (Node* n = find(&rec)) acted_on(n);
}

void rows_changed(const WidgetRecord& rec) {
  if (!g_obs) return;
  if (Node* n = find(&rec)) acted_on(n);
}

void widget_released(WidgetRecord& rec) {
  auto it = g_nodes.find(&rec);
  if (it == g_nodes.end()) return;
  Node* n = it->second.get();
  if (g_obs) {
    if (rec.command == "toplevel" || rec.command == "tk") {
      emit(EventType::kWindowClosed, n);
    }
    for (auto& row : TA::rows(*n)) {
      forget(row.get());
    }
    emit(EventType::kDestroyed, n);
    forget(n);
  }
  g_lists.erase(n);
  if (Node* p = n->parent()) std::erase(TA::kids(*p), n);
  // Tk may release a window before its children: they stay until theirs.
  for (Node* kid : TA::kids(*n)) TA::set_parent(*kid, nullptr);
  g_nodes.erase(it);
}

void row_dropped(Node* row) { forget(row); }

}  // namespace detail

}  // namespace tk::access
