// The editing layer over a Tk field the user types into: a classic text
// widget (several paragraphs, wrapped by measured width, right-justified)
// or a themed entry or editable combobox (one line). The field keeps the
// logical text (model.h); Tk only ever holds its display form (shaped,
// in visual order, layout.h), so Arabic reads joined and right to left on
// every system, and the caret stands where the next letter will appear.
// An edit lays out only the paragraphs it touched, and in a long one only
// the lines around itself (relayout_paragraph). A change of hundreds
// of paragraphs at once (a large paste, a long note opened) lays out the
// ones around the caret, which the view shows, and the others from the
// event loop a chunk at a time, those in view first; until then those
// show their logical text on one line.
//
// Keys, mouse, clipboard, the PRIMARY selection and undo go through the
// binding tag "QvEdit", placed right after the widget's own tag. It
// handles: every key (<KeyPress>), the Control keys (<Control-KeyPress>:
// Ctrl+A, C, V, X, Z, Y by the physical key in every layout, the word and
// paragraph keys, Ctrl+Home and End; this layer alone serves them on its
// fields), Alt keys (left to menus and windows), button 1 (press, Shift
// press, drag, leaving and entering while held, release, double and
// triple click), <<PasteSelection>>, <<Copy>>, <<Cut>>, <<Paste>>,
// <<SelectAll>>, <<Undo>>, <<Redo>>, <<TraverseIn>> and <Configure>.
// What it handles ends there; any other key goes on to the window's
// bindings. The class's tag gives way to a copy of it without the keys
// and virtual events that edit, move the caret or select, so nothing
// changes Tk's text, insert mark or selection behind the layer; its
// pointer bindings (a right-click menu among them) stay.
// Reading back (Text::get, Combobox::get, the entry's textvariable) gives
// the logical text.
//
// The parts live in files named for them: field.cpp (making, text, the
// caret shown, clipboard and undo), field_indices.cpp (the program's
// indices and edits), field_layout.cpp (paragraphs and their layout, in
// the background too), field_selection.cpp, field_pointer.cpp,
// field_keys.cpp, field_tabs.cpp and field_bindings.cpp (the tag and the
// class's copy); what needs no window is in motion.h, tab_stops.h and
// tk_index.h.
//
// Main thread only: a field and its timers run on the thread that runs
// Tk. The widget's record owns the field (attach); timers and traces
// hold it weakly. Tk errors are thrown as tk::TclError; a failing
// on_change listener or background layout is reported through the
// toolkit's callback error path and does not undo the edit.
#ifndef QV_TOOLKIT_EDIT_FIELD_H_
#define QV_TOOLKIT_EDIT_FIELD_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/edit/layout.h"
#include "toolkit/edit/model.h"
#include "toolkit/widget.h"

namespace tk::edit {

class Field : public std::enable_shared_from_this<Field> {
 public:
  // Use attach(); public for make_shared.
  Field(const Widget& w, bool multi_line);
  ~Field();
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  // The logical text (UTF-8), and replacing it as a program would
  // (forgets undo, caret at the end, no change callback).
  std::string text() const;
  void set_text(const std::string& text);
  // Puts the program's own text in at `index` (position()), as set_text
  // does (no change callback, undo forgotten); the caret after it.
  void insert_text(const std::string& index, const std::string& text);
  // Removes logical [from, to) as a program would (no change callback,
  // undo forgotten); the caret keeps its place in what remains.
  void erase(int from, int to);
  // The program's indices (tk::Text's) name places in the logical text
  // as Tk's would if it held that text: "L.C" (paragraph L from 1, C
  // characters in as Tk counts them, a character beyond the BMP as two;
  // past a paragraph's end its end), "L.end", "end" (after the line
  // break Tk keeps last), "end-1c" and "insert" (the caret). Gives the
  // logical position, the text's length + 1 for "end" and for lines past
  // the last; throws TclError for any other index.
  int position(const std::string& index) const;
  // The logical "L.C" of position `pos` (as Tk's `index` gives it).
  std::string logical_index(int pos) const;
  // The Tk index of the shown character that draws logical `pos` (at the
  // text's end, the caret's place there).
  std::string shown_index(int pos) const;
  // Puts the caret before logical code point `pos`, dropping the
  // selection.
  void move_caret(int pos);
  // Selects logical [from, to), the caret at `to`.
  void select(int from, int to);
  // Called after every change the user makes (typing, pasting, cutting,
  // undo), never for set_text.
  void on_change(std::function<void()> fn) { on_change_ = std::move(fn); }

  const Model& model() const { return model_; }
  // The program's -textvariable of an entry ("" when none), kept logical.
  const std::string& variable() const { return program_var_; }
  // The display lines now in Tk, one per Tk line (entries: one).
  std::vector<std::u32string> shown_lines() const;
  // The caret as Tk shows it: Tk line (1-based) and character index.
  std::pair<int, int> caret_index() const;
  // Where the layer puts Tk's insert mark, from its own caret: the same
  // as caret_index() while nothing moved the mark behind the layer.
  std::pair<int, int> layer_caret() const;

  // Event entry points (the binding tag calls them; tests may too).
  bool key(const Event& e);  // false: not handled
  bool control_key(const Event& e);
  void press(int x, int y, bool extend);
  // A drag past an edge of the field scrolls it and goes on extending
  // the selection, on a timer, until release().
  void drag(int x, int y);
  void release();
  void double_click(int x, int y);
  void triple_click(int x, int y);  // the paragraph
  bool traverse_in();               // focus came by the keyboard
  void copy();
  void cut();
  void paste(const std::string& text);
  void paste_primary(int x, int y);
  void select_all();
  void undo();
  void redo();
  void relayout();  // the width changed
  // Paragraphs of a large change still waiting to be laid out: they are,
  // a chunk at a time, from the event loop's timers, those in view first.
  bool layout_pending() const { return pending_ > 0; }

 private:
  // A shown line holding tabs: Tk lays it out from `margin` with these
  // stops, through its own tag.
  struct TabLine {
    int line = 0;  // of its paragraph
    int margin = 0;
    std::vector<std::string> stops;
    std::u32string shown;  // what Tk holds on the line, tagged whole
    std::string tag;
  };
  struct Para {
    std::u32string text;
    ParagraphLayout layout;
    // Shown as its logical text on one line until laid out in the
    // background (layout_some).
    bool pending = false;
    // Its lines holding tabs, tagged in Tk (Tk moves a tag with its
    // lines); `tabs_shown` false once laid out anew, until show_tabs.
    std::vector<TabLine> tabs;
    bool tabs_shown = false;
  };
  // Where a caret or a Tk line sits among the paragraphs.
  struct Place {
    int par = 0, line = 0;  // paragraph, line within it
    int offset = 0;         // logical start of the paragraph in the text
    int tk_line = 1;        // Tk line of the paragraph's first line
  };
  Place place_of_caret(Caret c) const;
  // The caret's place, its display line and paragraph, and its slot.
  struct Spot {
    Place place;
    const bidi::VisualLine* line = nullptr;
    int slot = 0;
    bool rtl = true;    // the paragraph's direction
    int last_line = 0;  // of the paragraph
    int par_length = 0;
  };
  Spot caret_spot() const;
  bool place_of_tk_line(int tk_line, Place& out) const;
  int wrap_width() const;
  int measure(const std::u32string& shown) const;
  std::string font() const;
  void render(bool changed);
  void sync_lines();
  // An edit inside paragraph `i` that adds no paragraph, in a paragraph
  // that kept its analysis: only the lines around it are laid out again
  // and given to Tk. False when it does not apply.
  bool edit_in_paragraph(std::size_t i, const Model::Change& change);
  // The paragraph that holds logical position `pos` (its start <= pos).
  std::size_t par_at(int pos) const;
  // Puts `fresh` in place of `count` paragraphs from `at`, with their
  // starts and lines.
  void replace_pars(std::size_t at, std::size_t count, std::vector<Para> fresh);
  // Shows `before` (the shown lines from Tk line `first_line` on) as
  // `after`, sending Tk only what differs.
  void send_lines(int first_line, const std::u32string& before,
                  const std::u32string& after);
  void layout_later();
  void layout_some();
  // Lays out up to `budget` waiting paragraphs from `i` on (as long as
  // they wait) and gives Tk their lines; returns the first one after.
  std::size_t lay_out_run(std::size_t i, std::size_t budget);
  friend std::shared_ptr<Field> attach(const Widget& w);
  void show_caret();
  void show_selection();
  void claim_primary();
  Caret caret_at_point(int x, int y) const;
  bool outside(int x, int y) const;
  void autoscan();
  void show_entry_pieces(const std::vector<std::pair<int, int>>& ranges);
  void keep_margins_blank(
      const std::vector<std::pair<int, const bidi::VisualLine*>>& lines);
  int char_at_point(int x, int y) const;  // logical, whole text
  void move_horizontally(bool rightwards, bool extend);
  void move_vertically(int lines, bool extend);
  void move_home_end(bool end, bool extend);
  void move_word(bool rightwards, bool extend);
  void move_paragraph(bool down, bool extend);
  int visible_lines() const;
  void page(bool down, bool extend);
  // Tags each line holding tabs of the paragraphs laid out anew since
  // last time; `anew`: every line was put in Tk again, untagged.
  void show_tabs(bool anew = false);
  TabLine tab_line(const std::u32string& shown, bool rtl, int stop,
                   int area) const;
  void follow_caret();  // entries: the view scrolls to show the caret
  bool plain_key(const Event& e);
  bool shortcut_key(const Event& e);
  bool editable() const;
  void render_later();
  void write_variable();
  void take_variable(const std::string& var);

  Widget w_;
  bool multi_;
  Model model_;
  std::vector<Para> pars_;
  // Of each paragraph: its logical start in the text, and the Tk line
  // of its first display line (1-based). An edit lays out only the
  // paragraphs it touched, found through these.
  std::vector<int> par_start_, par_line_;
  std::size_t pending_ = 0;  // paragraphs with `pending`
  // Paragraphs holding a tab: a key in a note without any looks at no
  // line for tabs.
  std::size_t tab_pars_ = 0;
  bool layout_scheduled_ = false;
  mutable WidthCache widths_;
  int width_ = 0;              // lines are broken at this many pixels
  bool relayout_all_ = false;  // the width changed: every line anew
  mutable std::string font_;
  int goal_x_ = -1;  // Up/Down keep the column they started from
  std::function<void()> on_change_;
  // Entries: the program's -textvariable, kept logical, and ours that Tk
  // shows; writing one must not echo back through the other's trace.
  std::string program_var_, shown_var_;
  std::uint64_t program_trace_ = 0, shown_trace_ = 0;
  bool writing_ = false;
  bool render_pending_ = false;
  bool selection_shown_ = false;  // Tk shows a selection of ours
  // The pointer's drag: where it is, and the autoscroll timer.
  bool dragging_ = false;
  int drag_x_ = 0, drag_y_ = 0;
  TimerId scan_timer_ = 0;
  // Tags that keep the blank left of a selected line's left end unpainted.
  std::vector<std::string> margin_tags_;
  // Entries: the selection's pieces drawn over the field.
  std::vector<std::string> piece_labels_;
  std::size_t pieces_shown_ = 0;
  // Tab lines of paragraphs replaced or laid out anew, their tags to be
  // taken off; tags free for other lines.
  std::vector<TabLine> stale_tabs_;
  std::vector<std::string> free_tab_tags_;
  int tab_tags_made_ = 0;
  bool tabs_changed_ = false;  // a paragraph waits for show_tabs
};

// Puts the editing layer on a text widget, ttk::entry or editable
// ttk::combobox (made through the toolkit) and gives it. The field's
// present text becomes the logical text. A second call gives the first
// field. Throws TclError for another kind of widget.
std::shared_ptr<Field> attach(const Widget& w);

// The field on `w`, or null.
std::shared_ptr<Field> field_of(const Widget& w);

}  // namespace tk::edit

#endif  // QV_TOOLKIT_EDIT_FIELD_H_
