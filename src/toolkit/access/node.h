// One node of the accessibility tree (access/tree.h): what a screen
// reader learns of one widget the toolkit made, or of one row of a list.
// Every property is read from Tk and the toolkit's records when asked, so
// a node costs its allocation and nothing more until an adapter asks;
// texts are always the logical ones the program gave or the user typed,
// never the display form Tk holds.
//
// Ownership: the tree owns every node. A widget's node lives as long as
// the widget's window (listeners hear kDestroyed just before it goes); a
// row's node as long as its list has at least that many rows. Callers keep
// Node pointers no longer than that.
//
// Main thread only. Reading a property of a node whose window is gone
// gives an empty value and never throws; an action on one returns false.
#ifndef QV_TOOLKIT_ACCESS_NODE_H_
#define QV_TOOLKIT_ACCESS_NODE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/widget.h"

namespace tk::access {

enum class Role {
  kUnknown,  // scroll bars, menus, canvases: nothing a reader names
  kWindow,
  kDialog,  // a toplevel transient for another window
  kButton,
  kCheckBox,
  kRadioButton,
  kEdit,  // one line, or several with State::kMultiLine
  kList,
  kListItem,
  kLabel,
  kComboBox,
  kGroup,
};

// Bits of Node::states().
enum State : std::uint32_t {
  kFocused = 1u << 0,
  kFocusable = 1u << 1,
  kDisabled = 1u << 2,
  kChecked = 1u << 3,
  kSelected = 1u << 4,
  kReadOnly = 1u << 5,
  kMultiLine = 1u << 6,
  kShowing = 1u << 7,  // mapped and viewable
  kSelectable = 1u << 8,
};

// Bits of Node::actions(), and what do_action() takes.
enum Action : std::uint32_t {
  kPress = 1u << 0,
  kToggle = 1u << 1,
  kSelect = 1u << 2,
  kSetValue = 1u << 3,
  kFocus = 1u << 4,
};

// On the screen, in pixels.
struct Bounds {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Bounds&) const = default;
};

// A text node's logical text and where the caret and the selection are in
// it, in code points of the logical text; from == to without a selection.
struct TextState {
  std::string text;  // UTF-8
  int caret = 0;
  int selection_from = 0, selection_to = 0;
  bool operator==(const TextState&) const = default;
};

class Node {
 public:
  // Made by the tree only.
  Node(std::shared_ptr<WidgetRecord> rec, Node* parent, int row = -1);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Role role() const;
  std::string name() const;
  std::string value() const;
  std::uint32_t states() const;
  bool has(State s) const { return (states() & s) != 0; }
  Bounds bounds() const;
  std::uint32_t actions() const;
  // Runs one action as the user would have done it with the keyboard or
  // the mouse, so the program hears of it as it would (a command runs, a
  // field's change callback fires). `text` is for kSetValue. False when
  // the node does not offer it or its window is gone.
  bool do_action(Action a, const std::string& text = {});
  // For kEdit nodes (and read-only texts); false for others.
  bool text_state(TextState& out) const;

  // Widgets in the order Tk made them, then a list's rows. Every window
  // (toplevel) is a child of the root's node, wherever Tk made it.
  const std::vector<Node*>& children();
  Node* parent() const { return parent_; }
  // The widget behind the node (a row's is its list's).
  Widget widget() const { return Widget(rec_); }
  int row() const { return row_; }  // -1 for a widget's node
  bool alive() const;

 private:
  friend class TreeAccess;
  // What listeners last heard, kept only while one listens.
  struct Seen {
    std::string name, value;
    TextState text;
    std::uint32_t states = 0;
  };

  std::string widget_name() const;
  std::string window_name() const;
  std::string label_name() const;

  std::shared_ptr<WidgetRecord> rec_;
  Node* parent_;
  int row_;
  std::vector<Node*> kids_;                  // widget children, owned by tree
  std::vector<std::unique_ptr<Node>> rows_;  // a list's rows
  std::vector<Node*> all_;                   // kids_ then rows_, for children()
  std::weak_ptr<WidgetRecord> label_;        // set by label_for()
  std::unique_ptr<Seen> seen_;
  // Coalescing of name, value and text changes (tree.cpp).
  double last_announced_ = -1e18;  // steady seconds
  bool held_ = false;
};

}  // namespace tk::access

#endif  // QV_TOOLKIT_ACCESS_NODE_H_
