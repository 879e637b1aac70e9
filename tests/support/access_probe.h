// What a screen reader's client does with the accessibility tree
// (toolkit/access/tree.h), for tests: find a node by role and logical
// name, hear the events, list a page as (role, name) rows, type as the
// keyboard does, and walk the page with Tab and Shift+Tab.
#ifndef QV_TESTS_SUPPORT_ACCESS_PROBE_H_
#define QV_TESTS_SUPPORT_ACCESS_PROBE_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/access/tree.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace qvtest {

using tk::access::EventType;
using tk::access::Node;
using tk::access::Role;

// The first node, depth first in the tree's order, for which `pred` holds.
inline Node* find_node(Node* from, const std::function<bool(Node*)>& pred) {
  if (!from) return nullptr;
  if (pred(from)) return from;
  for (Node* c : from->children()) {
    if (Node* n = find_node(c, pred)) return n;
  }
  return nullptr;
}

inline Node* named_node(Role role, const std::string& name) {
  return find_node(tk::access::root_node(), [&](Node* n) {
    return n->role() == role && n->name() == name;
  });
}

// Every event heard, with the node's name at that moment.
struct AccessRecorder : tk::access::Listener {
  struct Heard {
    EventType type;
    Node* node;
    std::string name;
  };
  std::vector<Heard> heard;
  void on_access_event(const tk::access::Event& e) override {
    heard.push_back({e.type, e.node, e.node->name()});
  }
  int count(EventType t, const Node* n = nullptr) const {
    int c = 0;
    for (const Heard& h : heard) c += h.type == t && (!n || h.node == n);
    return c;
  }
};

// The rows a reader meets under `from`, depth first: role and logical
// name, rows of lists included; windows of their own are left out, and
// nodes with neither a role nor a name.
inline std::vector<std::pair<Role, std::string>> page_rows(Node* from) {
  std::vector<std::pair<Role, std::string>> out;
  std::function<void(Node*)> walk = [&](Node* n) {
    for (Node* c : n->children()) {
      if (c->role() == Role::kWindow || c->role() == Role::kDialog) continue;
      if (c->role() != Role::kUnknown &&
          (c->role() != Role::kGroup || !c->name().empty())) {
        out.emplace_back(c->role(), c->name());
      }
      walk(c);
    }
  };
  walk(from);
  return out;
}

// Types `text` into the editing layer's field `w`, one key at a time, each
// key followed by its release as Tk would send it.
inline void type_keys(const tk::Widget& w, const std::string& text) {
  for (char32_t c : platform::utf8_decode(text)) {
    tk::Event e;
    e.widget = w.path();
    e.char_ = platform::utf8_encode(std::u32string(1, c));
    tk::edit::field_of(w)->key(e);
    w.event_generate("<KeyRelease>", {{"keysym", "a"}});
  }
}

// Sends one key (a Tk event pattern such as "<Tab>") to the window that
// has the focus, or to `top` when none has, and settles.
inline void press(const tk::Widget& top, const std::string& key) {
  std::string path = tk::call({"focus"});
  if (path.empty()) path = top.path();
  tk::call({"event", "generate", tk::Ref{path}, key});
  settle();
}

// The logical names of the controls the keyboard meets from the window
// `top`, pressing Tab (Shift+Tab when `back`) until the focus comes back to
// the first one met; out of a multi-line text, which takes Tab as a
// character, with Control+Tab as its users do. At most `limit` steps.
inline std::vector<std::string> tab_walk(const tk::Widget& top, bool back,
                                         int limit = 60) {
  tk::call({"focus", "-force", top});
  settle();
  std::vector<std::string> names;
  std::string first;
  for (int i = 0; i < limit; ++i) {
    Node* at = tk::access::focused_node();
    bool text = at && at->has(tk::access::kMultiLine);
    std::string key = back ? (text ? "<Control-Shift-Tab>" : "<Shift-Tab>")
                           : (text ? "<Control-Tab>" : "<Tab>");
    press(top, key);
    std::string path = tk::call({"focus"});
    if (path.empty() || path == first) break;
    if (first.empty()) first = path;
    Node* n = tk::access::focused_node();
    names.push_back(n ? n->name() : "?" + path);
  }
  return names;
}

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_ACCESS_PROBE_H_
