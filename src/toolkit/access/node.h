// One node of the accessibility tree (access/tree.h): what a screen
// reader learns of one widget the toolkit made, or of one row of a list.
// It is the element the platform adapter reads (platform/access.h).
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
#include <optional>
#include <string>
#include <vector>

#include "platform/access.h"
#include "toolkit/widget.h"

namespace tk::access {

using platform::access::Action;
using platform::access::Bounds;
using platform::access::Role;
using platform::access::State;
using platform::access::TextState;
using enum platform::access::State;
using enum platform::access::Action;

class Node final : public platform::access::Element {
 public:
  // Made by the tree only.
  Node(std::shared_ptr<WidgetRecord> rec, Node* parent, int row = -1);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Role role() const override;
  std::string name() const override;
  std::string value() const override;
  std::uint32_t states() const override;
  Bounds bounds() const override;
  std::uint32_t actions() const override;
  std::string description() const override;
  bool set_expanded(bool show) override;
  bool expanded() const override;
  // Runs one action as the user would have done it with the keyboard or
  // the mouse, so the program hears of it as it would (a command runs, a
  // field's change callback fires). `text` is for kSetValue. False when
  // the node does not offer it or its window is gone.
  bool do_action(Action a, const std::string& text = {}) override;
  // For kEdit nodes (and read-only texts); false for others.
  bool text_state(TextState& out) const override;
  bool char_bounds(int offset, Bounds& out) const override;
  bool set_selection(int from, int to) override;

  // Widgets in the order Tk made them, then a list's rows. Every window
  // (toplevel) is a child of the root's node, wherever Tk made it.
  const std::vector<Node*>& children();
  Node* parent() const { return parent_; }
  // The widget behind the node (a row's is its list's).
  Widget widget() const { return Widget(rec_); }
  int row() const { return row_; }  // -1 for a widget's node
  bool alive() const override;

  // The adapter's view: children() without the windows (every window is
  // its own top of the tree there), and no parent for a window.
  int child_count() override;
  platform::access::Element* child(int i) override;
  platform::access::Element* parent_element() const override;
  std::uint64_t id() const override;
  // A window's outermost system window (Tk's "wm frame"); any other
  // widget's own system window ("winfo id"); 0 for a row.
  std::uintptr_t native_window() const override;

 private:
  friend class TreeAccess;
  // What listeners last heard, kept only while one listens.
  struct Seen {
    std::string name, value;
    TextState text;
    std::uint32_t states = 0;
    int rows = 0;  // a list's
  };

  std::string widget_name() const;
  bool is_tree() const;
  // A tree view's row identifier of row_, empty when it is gone.
  std::string tree_item() const;
  std::string tree_row_name() const;
  int row_count() const;
  std::string window_name() const;
  std::string label_name() const;

  std::shared_ptr<WidgetRecord> rec_;
  Node* parent_;
  int row_;
  std::vector<Node*> kids_;                  // widget children, owned by tree
  std::vector<std::unique_ptr<Node>> rows_;  // a list's rows
  std::vector<Node*> all_;                   // kids_ then rows_, for children()
  std::weak_ptr<WidgetRecord> label_;        // set by label_for()
  // Set by the program for widgets whose kind or text tells a reader
  // nothing (a chart on a canvas, a button showing a sign).
  std::optional<Role> role_set_;
  std::optional<std::string> name_set_;
  std::string description_;
  int announce_ms_ = -1;  // the tree's interval when negative
  std::unique_ptr<Seen> seen_;
  // Coalescing of name, value and text changes (tree.cpp).
  double last_announced_ = -1e18;  // steady seconds
  bool held_ = false;
};

}  // namespace tk::access

#endif  // QV_TOOLKIT_ACCESS_NODE_H_
