// The Linux screen-reader adapter: ATK objects over the toolkit's
// elements, exported on the AT-SPI bus by ATK's bridge, which is loaded
// only here, when a reader listens.
#include "platform/access_atk_posix.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/utf8.h"

namespace platform::access::atk {

// What every object type shares: the peer it reads.
struct QvObject {
  AtkObject parent;
  Peer* peer;
};
struct QvObjectClass {
  AtkObjectClass parent;
};

class Objects final : public Adapter {
 public:
  explicit Objects(Host& host) : host_(host) {}
  ~Objects() override;

  Result<void> start();

  void on_event(EventType type, Element* e) override;
  void on_key(const Key& k) override;
  // Often enough that a reader's answer comes before a person notices a
  // wait (a key's echo within a few frames), seldom enough that an idle
  // program wakes up 50 times a second for a few microseconds only.
  int pump_interval_ms() const override { return 20; }
  void pump() override;

  Host& host() { return host_; }
  // The object of `e`, made when first asked for; null for null.
  AtkObject* object_for(Element* e);
  AtkObject* find(Element* e) const {
    auto it = map_.find(e);
    return it == map_.end() ? nullptr : it->second;
  }
  AtkObject* active_window() const { return active_; }
  // Marks `obj` defunct; the adapter lets it go once the reader's request
  // is answered.
  void retire(AtkObject* obj);
  // Runs `a` on `obj`'s element after the reader's request is answered,
  // so that what the action does (a window that opens, a dialog that
  // waits) happens outside the bridge's dispatch.
  void defer(AtkObject* obj, Action a);
  std::vector<Element*> windows() { return host_.windows(); }

 private:
  void focus(Element* e);
  void text_changed(AtkObject* obj, Element* e, bool caret_only);
  void states_changed(AtkObject* obj, Element* e);
  void run_deferred();
  void bury();

  Host& host_;
  std::unordered_map<Element*, AtkObject*> map_;  // holds one reference
  std::vector<AtkObject*> retired_;               // to unreference
  std::vector<std::pair<AtkObject*, Action>> deferred_;
  AtkObject* active_ = nullptr;  // the window that holds the focus
  AtkObject* focus_ = nullptr;
  bool pumping_ = false;
  bool bridge_ = false;
  // A key came since the tree last looked: what it changed may not have
  // been announced yet.
  bool key_since_flush_ = true;
};

namespace {

Objects* g_objects = nullptr;
AtkObject* g_app = nullptr;

// The bridge's key listeners: through them a reader hears the keys typed
// (ATK leaves keeping them to the toolkit).
struct KeyListener {
  guint id;
  AtkKeySnoopFunc fn;
  gpointer data;
};
std::vector<KeyListener> g_key_listeners;
guint g_next_key_listener = 1;

guint util_add_key_listener(AtkKeySnoopFunc fn, gpointer data) {
  g_key_listeners.push_back({g_next_key_listener, fn, data});
  return g_next_key_listener++;
}

void util_remove_key_listener(guint id) {
  std::erase_if(g_key_listeners,
                [id](const KeyListener& l) { return l.id == id; });
}

Peer* peer(AtkObject* obj) {
  return obj ? reinterpret_cast<QvObject*>(obj)->peer : nullptr;
}

AtkRole atk_role(Element* e) {
  switch (e->role()) {
    case Role::kWindow:
      return ATK_ROLE_FRAME;
    case Role::kDialog:
      return ATK_ROLE_DIALOG;
    case Role::kButton:
      return ATK_ROLE_PUSH_BUTTON;
    case Role::kCheckBox:
      return ATK_ROLE_CHECK_BOX;
    case Role::kRadioButton:
      return ATK_ROLE_RADIO_BUTTON;
    case Role::kEdit:
      return e->has(kMultiLine) ? ATK_ROLE_TEXT : ATK_ROLE_ENTRY;
    case Role::kList:
      return ATK_ROLE_LIST;
    case Role::kListItem:
      return ATK_ROLE_LIST_ITEM;
    case Role::kLabel:
      return ATK_ROLE_LABEL;
    case Role::kComboBox:
      return ATK_ROLE_COMBO_BOX;
    case Role::kGroup:
      return ATK_ROLE_PANEL;
    case Role::kApplication:
      return ATK_ROLE_APPLICATION;
    case Role::kUnknown:
      break;
  }
  return ATK_ROLE_FILLER;
}

bool is_window(AtkRole r) {
  return r == ATK_ROLE_FRAME || r == ATK_ROLE_DIALOG;
}

// Actions in the order the reader sees them, the first the default.
struct ActionName {
  Action action;
  const char* name;
  const char* description;
};
constexpr ActionName kActions[] = {
    {kPress, "click", "Presses the control"},
    {kToggle, "toggle", "Turns the option on or off"},
    {kSelect, "select", "Selects the row"},
    {kFocus, "focus", "Moves the keyboard focus here"},
};

std::vector<const ActionName*> actions_of(AtkObject* obj) {
  std::vector<const ActionName*> out;
  Element* e = element_of(obj);
  if (!e) return out;
  std::uint32_t bits = e->actions();
  for (const ActionName& a : kActions) {
    if (bits & a.action) out.push_back(&a);
  }
  return out;
}

// ---- AtkObject --------------------------------------------------------

gpointer g_object_parent_class = nullptr;

const gchar* object_name(AtkObject* obj) {
  Peer* p = peer(obj);
  Element* e = element_of(obj);
  if (!p || !e) return "";
  p->name = e->name();
  return p->name.c_str();
}

const gchar* object_description(AtkObject* obj) {
  Peer* p = peer(obj);
  Element* e = element_of(obj);
  if (!p || !e) return "";
  // What the element says of itself (a chart's days); else a list's
  // selected row and a combo box's choice are said after the name (a
  // text's value is its text, a check box's its checked state).
  p->description = e->description();
  if (p->description.empty()) {
    AtkRole role = atk_object_get_role(obj);
    if (role != ATK_ROLE_LIST && role != ATK_ROLE_COMBO_BOX) return "";
    p->description = e->value();
  }
  return p->description.c_str();
}

AtkObject* object_parent(AtkObject* obj) {
  Element* e = element_of(obj);
  if (!e || !g_objects) return nullptr;
  Element* up = e->parent_element();
  return up ? g_objects->object_for(up) : g_app;
}

gint object_n_children(AtkObject* obj) {
  Element* e = element_of(obj);
  return e ? e->child_count() : 0;
}

AtkObject* object_ref_child(AtkObject* obj, gint i) {
  Element* e = element_of(obj);
  if (!e || !g_objects) return nullptr;
  AtkObject* kid = g_objects->object_for(e->child(i));
  if (kid) {
    peer(kid)->index_hint = i;
    g_object_ref(kid);
  }
  return kid;
}

gint object_index(AtkObject* obj) {
  Element* e = element_of(obj);
  if (!e || !g_objects) return -1;
  Element* up = e->parent_element();
  if (!up) {
    std::vector<Element*> wins = g_objects->windows();
    auto it = std::find(wins.begin(), wins.end(), e);
    return it == wins.end() ? -1 : static_cast<gint>(it - wins.begin());
  }
  Peer* p = peer(obj);
  if (up->child(p->index_hint) == e) return p->index_hint;
  int n = up->child_count();
  for (int i = 0; i < n; ++i) {
    if (up->child(i) == e) return p->index_hint = i;
  }
  return -1;
}

AtkStateSet* object_states(AtkObject* obj) {
  AtkStateSet* set = atk_state_set_new();
  Element* e = element_of(obj);
  if (!e) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  std::uint32_t s = e->states();
  AtkRole role = atk_object_get_role(obj);
  auto add = [&](AtkStateType t) { atk_state_set_add_state(set, t); };
  if (!(s & kDisabled)) {
    add(ATK_STATE_ENABLED);
    add(ATK_STATE_SENSITIVE);
  }
  if (s & kShowing) {
    add(ATK_STATE_VISIBLE);
    add(ATK_STATE_SHOWING);
  }
  if (s & kFocusable) add(ATK_STATE_FOCUSABLE);
  if (s & kFocused) add(ATK_STATE_FOCUSED);
  if (s & kSelectable) add(ATK_STATE_SELECTABLE);
  if (s & kSelected) add(ATK_STATE_SELECTED);
  if (role == ATK_ROLE_CHECK_BOX || role == ATK_ROLE_RADIO_BUTTON) {
    add(ATK_STATE_CHECKABLE);
  }
  if (s & kChecked) add(ATK_STATE_CHECKED);
  if (role == ATK_ROLE_ENTRY || role == ATK_ROLE_TEXT) {
    add(s & kReadOnly ? ATK_STATE_READ_ONLY : ATK_STATE_EDITABLE);
    add(s & kMultiLine ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
  } else if (s & kReadOnly) {
    add(ATK_STATE_READ_ONLY);
  }
  if (is_window(role) && g_objects && g_objects->active_window() == obj) {
    add(ATK_STATE_ACTIVE);
  }
  return set;
}

AtkAttributeSet* object_attributes(AtkObject*) {
  auto* a = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  a->name = g_strdup("toolkit");
  a->value = g_strdup("Tk");
  return g_slist_prepend(nullptr, a);
}

void object_finalize(GObject* o) {
  delete reinterpret_cast<QvObject*>(o)->peer;
  G_OBJECT_CLASS(g_object_parent_class)->finalize(o);
}

void object_class_init(gpointer klass, gpointer) {
  g_object_parent_class = g_type_class_peek_parent(klass);
  G_OBJECT_CLASS(klass)->finalize = object_finalize;
  AtkObjectClass* k = ATK_OBJECT_CLASS(klass);
  k->get_name = object_name;
  k->get_description = object_description;
  k->get_parent = object_parent;
  k->get_n_children = object_n_children;
  k->ref_child = object_ref_child;
  k->get_index_in_parent = object_index;
  k->ref_state_set = object_states;
  k->get_attributes = object_attributes;
}

void object_init(GTypeInstance* instance, gpointer) {
  reinterpret_cast<QvObject*>(instance)->peer = new Peer;
}

GType object_type() {
  static GType type = 0;
  if (!type) {
    GTypeInfo info{};
    info.class_size = sizeof(QvObjectClass);
    info.class_init = object_class_init;
    info.instance_size = sizeof(QvObject);
    info.instance_init = object_init;
    type = g_type_register_static(ATK_TYPE_OBJECT, "QvAccessible", &info,
                                  GTypeFlags(0));
  }
  return type;
}

// ---- AtkComponent -----------------------------------------------------

void component_extents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h,
                       AtkCoordType coords) {
  *x = *y = *w = *h = 0;
  Element* e = element_of(ATK_OBJECT(c));
  if (!e) return;
  Bounds b = e->bounds();
  *x = b.x;
  *y = b.y;
  *w = b.width;
  *h = b.height;
  if (coords == ATK_XY_SCREEN) return;
  AtkObject* of = nullptr;
  if (coords == ATK_XY_WINDOW) {
    Element* top = e;
    for (int depth = 0; top->parent_element() && depth < 256; ++depth) {
      top = top->parent_element();
    }
    Bounds wb = top->bounds();
    *x -= wb.x;
    *y -= wb.y;
    return;
  }
  of = atk_object_get_parent(ATK_OBJECT(c));
  if (of && ATK_IS_COMPONENT(of) && of != g_app) {
    gint px = 0, py = 0, pw = 0, ph = 0;
    atk_component_get_extents(ATK_COMPONENT(of), &px, &py, &pw, &ph,
                              ATK_XY_SCREEN);
    *x -= px;
    *y -= py;
  }
}

gboolean component_grab_focus(AtkComponent* c) {
  Element* e = element_of(ATK_OBJECT(c));
  return e && e->do_action(kFocus);
}

AtkLayer component_layer(AtkComponent* c) {
  return is_window(atk_object_get_role(ATK_OBJECT(c))) ? ATK_LAYER_WINDOW
                                                       : ATK_LAYER_WIDGET;
}

void init_component(gpointer iface, gpointer) {
  auto* i = static_cast<AtkComponentIface*>(iface);
  i->get_extents = component_extents;
  i->grab_focus = component_grab_focus;
  i->get_layer = component_layer;
}

// ---- AtkAction --------------------------------------------------------

gint action_count(AtkAction* a) {
  return static_cast<gint>(actions_of(ATK_OBJECT(a)).size());
}

gboolean action_do(AtkAction* a, gint i) {
  auto list = actions_of(ATK_OBJECT(a));
  if (i < 0 || i >= static_cast<gint>(list.size()) || !g_objects) return FALSE;
  g_objects->defer(ATK_OBJECT(a), list[static_cast<std::size_t>(i)]->action);
  return TRUE;
}

const gchar* action_name(AtkAction* a, gint i) {
  auto list = actions_of(ATK_OBJECT(a));
  if (i < 0 || i >= static_cast<gint>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(i)]->name;
}

const gchar* action_description(AtkAction* a, gint i) {
  auto list = actions_of(ATK_OBJECT(a));
  if (i < 0 || i >= static_cast<gint>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(i)]->description;
}

void init_action(gpointer iface, gpointer) {
  auto* i = static_cast<AtkActionIface*>(iface);
  i->do_action = action_do;
  i->get_n_actions = action_count;
  i->get_name = action_name;
  i->get_description = action_description;
}

// ---- AtkSelection (lists: the selected rows) ---------------------------

std::vector<int> selected_rows(AtkSelection* s) {
  std::vector<int> rows;
  Element* e = element_of(ATK_OBJECT(s));
  if (!e) return rows;
  int n = e->child_count();
  for (int i = 0; i < n; ++i) {
    Element* row = e->child(i);
    if (row && row->has(kSelected)) rows.push_back(i);
  }
  return rows;
}

gboolean selection_add(AtkSelection* s, gint i) {
  Element* e = element_of(ATK_OBJECT(s));
  Element* row = e ? e->child(i) : nullptr;
  if (!row || !(row->actions() & kSelect) || !g_objects) return FALSE;
  g_objects->defer(g_objects->object_for(row), kSelect);
  return TRUE;
}

gboolean selection_clear(AtkSelection*) { return FALSE; }

AtkObject* selection_ref(AtkSelection* s, gint i) {
  std::vector<int> rows = selected_rows(s);
  if (i < 0 || i >= static_cast<gint>(rows.size())) return nullptr;
  return object_ref_child(ATK_OBJECT(s), rows[static_cast<std::size_t>(i)]);
}

gint selection_count(AtkSelection* s) {
  return static_cast<gint>(selected_rows(s).size());
}

gboolean selection_has(AtkSelection* s, gint i) {
  Element* e = element_of(ATK_OBJECT(s));
  Element* row = e ? e->child(i) : nullptr;
  return row && row->has(kSelected);
}

void init_selection(gpointer iface, gpointer) {
  auto* i = static_cast<AtkSelectionIface*>(iface);
  i->add_selection = selection_add;
  i->clear_selection = selection_clear;
  i->ref_selection = selection_ref;
  i->get_selection_count = selection_count;
  i->is_child_selected = selection_has;
}

void init_text(gpointer iface, gpointer) {
  init_text_iface(static_cast<AtkTextIface*>(iface));
}
void init_editable(gpointer iface, gpointer) {
  init_editable_text_iface(static_cast<AtkEditableTextIface*>(iface));
}
void init_window(gpointer, gpointer) {}

// ---- One type per set of interfaces ----------------------------------

enum Ifaces : unsigned {
  kIfAction = 1,
  kIfText = 2,
  kIfSelection = 4,
  kIfWindow = 8,
};

unsigned ifaces_of(AtkRole r) {
  switch (r) {
    case ATK_ROLE_PUSH_BUTTON:
    case ATK_ROLE_CHECK_BOX:
    case ATK_ROLE_RADIO_BUTTON:
    case ATK_ROLE_LIST_ITEM:
    case ATK_ROLE_COMBO_BOX:
      return kIfAction;
    case ATK_ROLE_ENTRY:
    case ATK_ROLE_TEXT:
      return kIfText | kIfAction;
    case ATK_ROLE_LIST:
      return kIfSelection;
    case ATK_ROLE_FRAME:
    case ATK_ROLE_DIALOG:
      return kIfWindow;
    default:
      return 0;
  }
}

GType type_with(unsigned ifaces) {
  static GType types[16] = {};
  if (types[ifaces]) return types[ifaces];
  GTypeInfo info{};
  info.class_size = sizeof(QvObjectClass);
  info.instance_size = sizeof(QvObject);
  std::string name = "QvAccessible" + std::to_string(ifaces);
  GType t =
      g_type_register_static(object_type(), name.c_str(), &info, GTypeFlags(0));
  auto add = [t](GType iface, GInterfaceInitFunc init) {
    GInterfaceInfo ii{init, nullptr, nullptr};
    g_type_add_interface_static(t, iface, &ii);
  };
  add(ATK_TYPE_COMPONENT, init_component);
  if (ifaces & kIfAction) add(ATK_TYPE_ACTION, init_action);
  if (ifaces & kIfText) {
    add(ATK_TYPE_TEXT, init_text);
    add(ATK_TYPE_EDITABLE_TEXT, init_editable);
  }
  if (ifaces & kIfSelection) add(ATK_TYPE_SELECTION, init_selection);
  if (ifaces & kIfWindow) add(ATK_TYPE_WINDOW, init_window);
  types[ifaces] = t;
  return t;
}

// ---- The application ------------------------------------------------

std::string g_app_name;

const gchar* app_name(AtkObject*) { return g_app_name.c_str(); }

gint app_n_children(AtkObject*) {
  return g_objects ? static_cast<gint>(g_objects->windows().size()) : 0;
}

AtkObject* app_ref_child(AtkObject*, gint i) {
  if (!g_objects || i < 0) return nullptr;
  std::vector<Element*> wins = g_objects->windows();
  if (i >= static_cast<gint>(wins.size())) return nullptr;
  AtkObject* w = g_objects->object_for(wins[static_cast<std::size_t>(i)]);
  if (w) g_object_ref(w);
  return w;
}

AtkObject* app_parent(AtkObject*) { return nullptr; }
gint app_index(AtkObject*) { return -1; }

void app_class_init(gpointer klass, gpointer) {
  AtkObjectClass* k = ATK_OBJECT_CLASS(klass);
  k->get_name = app_name;
  k->get_n_children = app_n_children;
  k->ref_child = app_ref_child;
  k->get_parent = app_parent;
  k->get_index_in_parent = app_index;
}

GType app_type() {
  static GType type = 0;
  if (!type) {
    GTypeInfo info{};
    info.class_size = sizeof(AtkObjectClass);
    info.class_init = app_class_init;
    info.instance_size = sizeof(AtkObject);
    type = g_type_register_static(ATK_TYPE_OBJECT, "QvApplication", &info,
                                  GTypeFlags(0));
  }
  return type;
}

AtkObject* util_root() { return g_app; }
const gchar* util_toolkit_name() { return "Tk"; }
const gchar* util_toolkit_version() { return "8.6"; }

// The bridge, loaded once and kept: it registers types and listeners that
// must outlive any unloading.
using BridgeInit = int (*)(int*, char***);
using BridgeCleanup = void (*)();
void* g_bridge = nullptr;

void send_children_changed(AtkObject* parent, const char* how, gint index,
                           AtkObject* kid) {
  std::string sig = std::string("children-changed::") + how;
  g_signal_emit_by_name(parent, sig.c_str(), index, kid);
}

std::string narrow(const std::u32string& s, std::size_t from, std::size_t n) {
  gchar* u = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(s.data() + from),
                            static_cast<glong>(n), nullptr, nullptr, nullptr);
  std::string out = u ? u : "";
  g_free(u);
  return out;
}

}  // namespace

Peer* peer_of(AtkObject* obj) { return peer(obj); }

Element* element_of(AtkObject* obj) {
  Peer* p = peer(obj);
  if (!p || !p->element) return nullptr;
  if (p->list) {
    // A row lives as long as its list has that many rows: look for it.
    Element* list = p->list;
    if (list->child(p->index_hint) != p->element) {
      int n = list->child_count(), found = -1;
      for (int i = 0; i < n && found < 0; ++i) {
        if (list->child(i) == p->element) found = i;
      }
      if (found < 0) {
        if (p->objects) p->objects->retire(obj);
        return nullptr;
      }
      p->index_hint = found;
    }
  }
  return p->element;
}

Objects::~Objects() {
  if (bridge_) {
    if (auto cleanup = reinterpret_cast<BridgeCleanup>(
            dlsym(g_bridge, "atk_bridge_adaptor_cleanup"))) {
      cleanup();
    }
  }
  for (auto& [e, obj] : map_) {
    peer(obj)->element = nullptr;
    peer(obj)->objects = nullptr;
    retired_.push_back(obj);
  }
  map_.clear();
  for (auto& [obj, a] : deferred_) retired_.push_back(obj);
  deferred_.clear();
  bury();
  if (g_objects == this) g_objects = nullptr;
}

Result<void> Objects::start() {
  if (g_objects) return fail(FailureKind::unavailable, "an adapter runs");
  if (!g_bridge) {
    g_bridge = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!g_bridge) {
      return fail(FailureKind::unavailable,
                  std::string("ATK's bridge is missing: ") + dlerror());
    }
  }
  auto init =
      reinterpret_cast<BridgeInit>(dlsym(g_bridge, "atk_bridge_adaptor_init"));
  if (!init) return fail(FailureKind::unavailable, "ATK's bridge is broken");
  g_app_name = host_.program_name();
  if (!g_app) {
    g_app = ATK_OBJECT(g_object_new(app_type(), nullptr));
    g_app->role = ATK_ROLE_APPLICATION;
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = util_root;
    util->get_toolkit_name = util_toolkit_name;
    util->get_toolkit_version = util_toolkit_version;
    util->add_key_event_listener = util_add_key_listener;
    util->remove_key_event_listener = util_remove_key_listener;
    // The bridge listens to window signals by the interface's name: it
    // must be known before the bridge starts.
    g_type_default_interface_ref(ATK_TYPE_WINDOW);
    g_type_default_interface_ref(ATK_TYPE_TEXT);
    g_type_default_interface_ref(ATK_TYPE_SELECTION);
  }
  g_objects = this;
  if (init(nullptr, nullptr) != 0) {
    g_objects = nullptr;
    return fail(FailureKind::unavailable,
                "ATK's bridge found no accessibility bus");
  }
  bridge_ = true;
  if (Element* f = host_.focused()) focus(f);
  return {};
}

AtkObject* Objects::object_for(Element* e) {
  if (!e || !e->alive()) return nullptr;
  if (AtkObject* o = find(e)) return o;
  AtkRole role = atk_role(e);
  AtkObject* obj =
      ATK_OBJECT(g_object_new(type_with(ifaces_of(role)), nullptr));
  obj->role = role;
  obj->layer = is_window(role) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
  Peer* p = peer(obj);
  p->element = e;
  p->objects = this;
  if (role == ATK_ROLE_LIST_ITEM) p->list = e->parent_element();
  p->states = e->states();
  if (role == ATK_ROLE_ENTRY || role == ATK_ROLE_TEXT) {
    p->heard_text = e->text_state(p->text);
  }
  map_[e] = obj;
  return obj;
}

void Objects::retire(AtkObject* obj) {
  Peer* p = peer(obj);
  if (!p || !p->element) return;
  Element* e = p->element;
  p->element = nullptr;
  if (active_ == obj) active_ = nullptr;
  if (focus_ == obj) focus_ = nullptr;
  atk_object_notify_state_change(obj, ATK_STATE_DEFUNCT, TRUE);
  auto it = map_.find(e);
  if (it != map_.end() && it->second == obj) {
    map_.erase(it);
    retired_.push_back(obj);
  }
}

void Objects::defer(AtkObject* obj, Action a) {
  if (!obj) return;
  g_object_ref(obj);
  deferred_.emplace_back(obj, a);
}

void Objects::run_deferred() {
  std::vector<std::pair<AtkObject*, Action>> now;
  now.swap(deferred_);
  for (auto& [obj, a] : now) {
    if (Element* e = element_of(obj)) e->do_action(a);
    g_object_unref(obj);
  }
}

void Objects::bury() {
  std::vector<AtkObject*> now;
  now.swap(retired_);
  for (AtkObject* o : now) g_object_unref(o);
}

void Objects::focus(Element* e) {
  AtkObject* obj = object_for(e);
  if (!obj) return;
  Element* top = e;
  for (int depth = 0; top->parent_element() && depth < 256; ++depth) {
    top = top->parent_element();
  }
  AtkObject* win = object_for(top);
  if (win != active_) {
    if (active_) {
      atk_object_notify_state_change(active_, ATK_STATE_ACTIVE, FALSE);
      g_signal_emit_by_name(active_, "deactivate");
    }
    active_ = win;
    if (win && ATK_IS_WINDOW(win)) {
      atk_object_notify_state_change(win, ATK_STATE_ACTIVE, TRUE);
      g_signal_emit_by_name(win, "activate");
    }
  }
  if (focus_ && focus_ != obj) {
    atk_object_notify_state_change(focus_, ATK_STATE_FOCUSED, FALSE);
  }
  focus_ = obj;
  Peer* p = peer(obj);
  p->states = e->states();
  if (ATK_IS_TEXT(obj)) p->heard_text = e->text_state(p->text);
  atk_object_notify_state_change(obj, ATK_STATE_FOCUSED, TRUE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  atk_focus_tracker_notify(obj);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void Objects::states_changed(AtkObject* obj, Element* e) {
  Peer* p = peer(obj);
  std::uint32_t now = e->states();
  std::uint32_t diff = (now ^ p->states) & ~std::uint32_t{kFocused};
  p->states = now;
  struct Map {
    State bit;
    AtkStateType type;
    bool inverted;
  };
  static constexpr Map kMap[] = {
      {kDisabled, ATK_STATE_ENABLED, true},
      {kDisabled, ATK_STATE_SENSITIVE, true},
      {kChecked, ATK_STATE_CHECKED, false},
      {kSelected, ATK_STATE_SELECTED, false},
      {kShowing, ATK_STATE_SHOWING, false},
      {kShowing, ATK_STATE_VISIBLE, false},
      {kFocusable, ATK_STATE_FOCUSABLE, false},
      {kReadOnly, ATK_STATE_READ_ONLY, false},
      {kReadOnly, ATK_STATE_EDITABLE, true},
  };
  for (const Map& m : kMap) {
    if (!(diff & m.bit)) continue;
    bool on = (now & m.bit) != 0;
    atk_object_notify_state_change(obj, m.type, m.inverted ? !on : on);
  }
}

void Objects::text_changed(AtkObject* obj, Element* e, bool caret_only) {
  Peer* p = peer(obj);
  TextState now;
  if (!e->text_state(now)) return;
  if (!p->heard_text) {
    p->text = now;
    p->heard_text = true;
    return;
  }
  TextState was = std::move(p->text);
  p->text = now;
  if (!caret_only && now.text != was.text) {
    // What went and what came, between the common start and end.
    std::u32string a = platform::utf8_decode(was.text),
                   b = platform::utf8_decode(now.text);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
      ++tail;
    }
    std::size_t gone = a.size() - head - tail, came = b.size() - head - tail;
    gint at = static_cast<gint>(head);
    if (gone > 0) {
      std::string s = narrow(a, head, gone);
      g_signal_emit_by_name(obj, "text-remove", at, static_cast<gint>(gone),
                            s.c_str());
    }
    if (came > 0) {
      std::string s = narrow(b, head, came);
      g_signal_emit_by_name(obj, "text-insert", at, static_cast<gint>(came),
                            s.c_str());
    }
  }
  if (now.caret != was.caret) {
    g_signal_emit_by_name(obj, "text-caret-moved",
                          static_cast<gint>(now.caret));
  }
  if (now.selection_from != was.selection_from ||
      now.selection_to != was.selection_to) {
    g_signal_emit_by_name(obj, "text-selection-changed");
  }
}

void Objects::on_key(const Key& k) {
  key_since_flush_ = true;
  if (g_key_listeners.empty()) return;
  AtkKeyEventStruct ev{};
  ev.type = k.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
  ev.state = k.state;
  ev.keyval = static_cast<guint>(XStringToKeysym(k.keysym.c_str()));
  std::string text = k.text;
  // What a reader echoes: the typed text, else the key's name.
  if (text.empty() || static_cast<unsigned char>(text[0]) < 0x20) {
    text = k.keysym;
  }
  ev.string = text.data();
  ev.length = static_cast<gint>(text.size());
  ev.keycode = static_cast<guint16>(k.keycode);
  using namespace std::chrono;
  ev.timestamp = static_cast<guint32>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
          .count());
  std::vector<KeyListener> now = g_key_listeners;
  for (const KeyListener& l : now) l.fn(&ev, l.data);
}

void Objects::on_event(EventType type, Element* e) {
  if (!e) return;
  if (type == EventType::kFocusMoved) {
    focus(e);
    return;
  }
  if (type == EventType::kWindowOpened) {
    AtkObject* w = object_for(e);
    if (!w) return;
    std::vector<Element*> wins = windows();
    auto it = std::find(wins.begin(), wins.end(), e);
    gint index = it == wins.end() ? -1 : static_cast<gint>(it - wins.begin());
    send_children_changed(g_app, "add", index, w);
    g_signal_emit_by_name(w, "create");
    return;
  }
  AtkObject* obj = find(e);
  if (!obj) return;  // the reader never reached it: nothing to tell
  switch (type) {
    case EventType::kNameChanged:
      g_object_notify(G_OBJECT(obj), "accessible-name");
      break;
    case EventType::kValueChanged:
      if (ATK_IS_SELECTION(obj)) {
        // The rows the reader holds hear their own selected state.
        int n = e->child_count();
        for (int i = 0; i < n; ++i) {
          if (AtkObject* row = find(e->child(i)))
            states_changed(row, e->child(i));
        }
        g_signal_emit_by_name(obj, "selection-changed");
      } else {
        g_object_notify(G_OBJECT(obj), "accessible-description");
      }
      break;
    case EventType::kTextChanged:
      if (ATK_IS_TEXT(obj)) text_changed(obj, e, false);
      break;
    case EventType::kCaretMoved:
      if (ATK_IS_TEXT(obj)) text_changed(obj, e, true);
      break;
    case EventType::kStateChanged:
      states_changed(obj, e);
      break;
    case EventType::kWindowClosed:
      if (ATK_IS_WINDOW(obj)) {
        g_signal_emit_by_name(obj, "destroy");
        send_children_changed(g_app, "remove", -1, obj);
      }
      break;
    case EventType::kChildrenChanged: {
      // The bridge needs a child to name (without one it looks one up by
      // the index): the last one, as rows come at the end; rows that went
      // are found gone when next used.
      int n = e->child_count();
      if (AtkObject* last = n > 0 ? object_for(e->child(n - 1)) : nullptr) {
        send_children_changed(obj, "add", n - 1, last);
      }
      break;
    }
    case EventType::kDestroyed: {
      // Its rows go with it.
      std::vector<AtkObject*> rows;
      for (auto& [el, o] : map_) {
        if (peer(o)->list == e) rows.push_back(o);
      }
      for (AtkObject* r : rows) retire(r);
      AtkObject* up = nullptr;
      if (Element* pe = e->parent_element()) up = find(pe);
      if (up) send_children_changed(up, "remove", -1, obj);
      retire(obj);
      break;
    }
    default:
      break;
  }
}

void Objects::pump() {
  if (pumping_) return;
  pumping_ = true;
  GMainContext* ctx = g_main_context_default();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // A reader asks in bursts, each question after the last answer: once
  // one is answered, the next is waited for a little, within a budget,
  // rather than left for the next pump.
  constexpr auto kBudget = std::chrono::milliseconds(10);
  constexpr guint kFollowUpMs = 2;
  bool flushed = false;
  for (int i = 0; i < 512 && Clock::now() - start < kBudget; ++i) {
    bool ready = g_main_context_pending(ctx);
    if (!ready && !flushed) break;
    if (!flushed) {
      // Answers reflect the last key.
      if (key_since_flush_) host_.flush();
      key_since_flush_ = false;
      flushed = true;
    }
    if (ready) {
      g_main_context_iteration(ctx, FALSE);
      continue;
    }
    bool timed_out = false;
    guint timer = g_timeout_add(
        kFollowUpMs,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &timed_out);
    g_main_context_iteration(ctx, TRUE);
    if (timed_out) break;
    g_source_remove(timer);
  }
  pumping_ = false;
  run_deferred();
  bury();
}

}  // namespace platform::access::atk

namespace platform::access {

Result<std::unique_ptr<Adapter>> start_adapter(Host& host) {
  auto objects = std::make_unique<atk::Objects>(host);
  if (auto started = objects->start(); !started) {
    return tl::unexpected(started.error());
  }
  return std::unique_ptr<Adapter>(std::move(objects));
}

}  // namespace platform::access
