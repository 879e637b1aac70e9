// Handles for the widget classes whose sub-commands the tools use. Each
// method is one Tk widget command; option lists pass through option_list
// with this widget, as every option list does.
//
// Main thread only. Tcl errors are thrown as tk::TclError.
#ifndef QV_TOOLKIT_WIDGETS_H_
#define QV_TOOLKIT_WIDGETS_H_

#include <functional>
#include <string>
#include <vector>

#include "toolkit/widget.h"

namespace tk {

// Creates a widget of Tk class command `command` through create() and
// gives a handle of type W.
template <class W = Widget>
W make(const Widget& master, const std::string& command,
       const Options& opts = {}, const std::vector<Value>& extra = {}) {
  return W(create(master, command, opts, extra).record());
}

class Listbox : public Widget {
 public:
  using Widget::Widget;
  void insert(const std::string& index,
              const std::vector<std::string>& items) const;
  void append(const std::string& item) const { insert("end", {item}); }
  void delete_range(const std::string& first, const std::string& last) const;
  void clear() const { delete_range("0", "end"); }
  std::string get(int index) const;
  int size() const;
  std::vector<int> curselection() const;
  void selection_set(int index) const;
  void selection_clear() const;
  void itemconfigure(int index, const Options& opts) const;
  std::string itemcget(int index, const std::string& option) const;
  void see(int index) const;
};

// A text box. Once the editing layer is on it (on_change, or
// edit::attach), Tk holds only the display form and every index goes
// through the layer, naming a place in the logical text (edit::Field
// ::position: "L.C", "L.end", "end", "end-1c", "insert"; any other index
// throws TclError): get gives logical text, insert and delete_range edit
// the layer's text as a program would (no change notice, undo
// forgotten), mark_set moves only "insert" (the caret), see and tag_names
// look at where the logical place shows. What the layer cannot keep is
// refused with TclError: tags given to insert, tag_add and tag_remove
// (the layer lays its lines out anew), and embedded images and windows.
// tag_configure and tag_cget, which name no place, reach Tk as they are.
class Text : public Widget {
 public:
  using Widget::Widget;
  void insert(const std::string& index, const std::string& text,
              const std::vector<std::string>& tags = {}) const;
  // Inserts the program's own text, which the user reads but does not
  // type: shown in display order (display_text.h); get gives it back as
  // given while the box holds it. With the editing layer the same as
  // insert: the layer shows every text in display order.
  void insert_shown(const std::string& index, const std::string& text,
                    const std::vector<std::string>& tags = {}) const;
  std::string get(const std::string& first, const std::string& last) const;
  void delete_range(const std::string& first, const std::string& last) const;
  void tag_add(const std::string& tag, const std::string& first,
               const std::string& last) const;
  void tag_remove(const std::string& tag, const std::string& first,
                  const std::string& last) const;
  void tag_configure(const std::string& tag, const Options& opts) const;
  std::string tag_cget(const std::string& tag, const std::string& option) const;
  std::vector<std::string> tag_names(const std::string& index) const;
  std::string index(const std::string& index) const;
  void mark_set(const std::string& mark, const std::string& index) const;
  void see(const std::string& index) const;
  void image_create(const std::string& index, const Options& opts) const;
  void window_create(const std::string& index, const Options& opts) const;
  void image_configure(const std::string& index, const Options& opts) const;
  void window_configure(const std::string& index, const Options& opts) const;
  // Puts the editing layer on the box when it has none (its present text
  // becomes the logical text) and calls `fn` after every change the user
  // makes (typing, pasting, cutting, undo), never for the program's own
  // insert or delete_range; `fn` replaces an earlier one. A failing `fn`
  // is reported through the callback error path; the change stands.
  void on_change(std::function<void()> fn) const;
};

// The classic paned window.
class PanedWindow : public Widget {
 public:
  using Widget::Widget;
  void add(const Widget& pane, const Options& opts = {}) const;
  void paneconfigure(const Widget& pane, const Options& opts) const;
};

class Canvas : public Widget {
 public:
  using Widget::Widget;
  // kind: line, rectangle, oval, polygon, arc, text, image, bitmap, window.
  int create_item(const std::string& kind, const std::vector<double>& coords,
                  const Options& opts = {}) const;
  void itemconfigure(const std::string& tag_or_id, const Options& opts) const;
  std::string itemcget(const std::string& tag_or_id,
                       const std::string& option) const;
  void delete_items(const std::string& tag_or_id) const;
  void move(const std::string& tag_or_id, double dx, double dy) const;
  std::vector<std::string> coords(const std::string& tag_or_id) const;
};

class Menu : public Widget {
 public:
  using Widget::Widget;
  // kind: command, checkbutton, radiobutton, cascade, separator.
  void add(const std::string& kind, const Options& opts = {}) const;
  void insert(const std::string& index, const std::string& kind,
              const Options& opts = {}) const;
  void entryconfigure(const std::string& index, const Options& opts) const;
  std::string entrycget(const std::string& index,
                        const std::string& option) const;
  void delete_range(const std::string& first, const std::string& last) const;
  void post(int x, int y) const;
  void unpost() const;
  void invoke(const std::string& index) const;
  int last_index() const;  // -1 when empty
};

class Combobox : public Widget {
 public:
  using Widget::Widget;
  std::string get() const;
  void set(const std::string& value) const;
  int current() const;  // -1 when the text is not one of the values
  void current(int index) const;
  void set_values(const std::vector<std::string>& values) const;
  std::vector<std::string> values() const;
};

class Treeview : public Widget {
 public:
  using Widget::Widget;
  std::string insert(const std::string& parent, const std::string& index,
                     const Options& opts = {}) const;
  void item(const std::string& id, const Options& opts) const;
  std::string item_get(const std::string& id, const std::string& option) const;
  void delete_items(const std::vector<std::string>& ids) const;
  std::vector<std::string> get_children(const std::string& parent = "") const;
  std::vector<std::string> selection() const;
  void selection_set(const std::vector<std::string>& ids) const;
  void heading(const std::string& column, const Options& opts) const;
  void column(const std::string& column, const Options& opts) const;
  std::string set(const std::string& id, const std::string& column) const;
  // Tag options go through the tree-tag hook.
  void tag_configure(const std::string& tag, const Options& opts) const;
  std::string tag_query(const std::string& tag,
                        const std::string& option) const;
};

// Clipboard of the display (through the root window), in UTF-8 with
// every program (selection.h).
void clipboard_clear();
void clipboard_append(const std::string& text);
std::string clipboard_get();  // throws TclError when empty
// The PRIMARY selection's text; throws TclError when there is none.
std::string selection_get();
void selection_clear();
// Makes the list box `w` put the logical text of its selected rows on
// PRIMARY, one a line, instead of what Tk shows (selection.cpp).
void serve_listbox_rows(const Widget& w);

}  // namespace tk

#endif  // QV_TOOLKIT_WIDGETS_H_
