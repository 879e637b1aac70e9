// The platform-neutral accessibility tree: one node (access/node.h) per
// widget the toolkit makes, from its creation to its destruction, and one
// per row of a list. A platform adapter (platform/) walks it to answer the
// system's screen reader and listens to it for what changed.
//
// Cost: the toolkit adds and drops a node as it makes and destroys a
// widget, and does nothing else while no listener is attached: no
// bindings, traces or timers, no work per key. The first listener installs
// the observers (a binding on the tag "all" for focus, key and button
// releases, and a hook on option lists for texts the program shows); the
// last one to go removes them.
//
// Events are delivered from the event loop once Tk is idle after what
// caused them, never from inside the toolkit call that caused them. Name,
// value and text changes of one node are coalesced: a node that changed
// less than coalesce_interval() ago is announced once at the end of the
// interval, with its state at that moment (a clock changing every second
// is not read out every second). Focus, caret, state, window and
// destruction events are not held.
//
// Ownership: the tree owns its nodes; listeners are the caller's and must
// be removed before they are destroyed.
//
// Main thread only. Nothing here throws: failures inside an observer go
// to the background-error handler (interp.h).
#ifndef QV_TOOLKIT_ACCESS_TREE_H_
#define QV_TOOLKIT_ACCESS_TREE_H_

#include <memory>
#include <vector>

#include "toolkit/access/node.h"
#include "toolkit/widget.h"

namespace tk::access {

using platform::access::EventType;

struct Event {
  EventType type;
  Node* node;
};

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void on_access_event(const Event& e) = 0;
  // Every key pressed or let go of in the program's windows, as it comes.
  virtual void on_access_key(const platform::access::Key&) {}
};

// The node of `w`, or null when the toolkit did not make it or it is
// gone.
Node* node_of(const Widget& w);
// The root window's node, or null without an interpreter.
Node* root_node();
// The node of the widget that has the keyboard focus, or null.
Node* focused_node();

// Names the field `field` by `label`'s text, as a label beside a field
// names it for the eye. Without it a field is named by the label made
// just before it in the same container, if any.
void label_for(const Widget& field, const Widget& label);

// For a widget whose kind or shown text tells a reader nothing: a chart
// drawn on a canvas read as a group or an image, a button showing only a
// sign named by what it does. Listeners hear a changed name as any other.
void set_role(const Widget& w, Role role);
void set_name(const Widget& w, const std::string& name);
void set_description(const Widget& w, const std::string& description);

// Announces name, value and text changes of `w` at most once every `ms`
// milliseconds instead of coalesce_interval(): for a text that changes
// every second and that a reader reads when asked, not as it runs.
void set_announce_interval(const Widget& w, int ms);

void add_listener(Listener* l);
void remove_listener(Listener* l);
bool listening();

// Milliseconds; 500 by default.
int coalesce_interval();
void set_coalesce_interval(int ms);
// Looks at what may have changed and announces it now, held changes
// included: for an adapter about to answer a query, and for tests.
void flush();

namespace detail {
// Called by the toolkit as it makes and releases a widget.
void widget_made(const std::shared_ptr<WidgetRecord>& rec);
void widget_released(WidgetRecord& rec);
// Called by a node after an action of a reader's, so that what it changed
// is announced once idle like a key's doing.
void acted_on(Node* n);
// acted_on() for the node of the widget `rec` is, if it still has one.
void acted_on_widget(const WidgetRecord& rec);
// Called by a list's node just before it frees the node of a row that
// went, so that nothing held for later still points at it.
void row_dropped(Node* row);
// Called by the toolkit as rows go into or out of a list or tree view;
// nothing is done unless someone listens.
void rows_changed(const WidgetRecord& rec);
}  // namespace detail

}  // namespace tk::access

#endif  // QV_TOOLKIT_ACCESS_TREE_H_
