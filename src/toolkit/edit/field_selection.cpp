// The selection as Tk shows it: Tk's own "sel" mirrored, an entry's
// pieces across a change of direction, the blank left of a selected
// line kept unpainted, and PRIMARY claimed.
#include <map>
#include <span>

#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit/field_internal.h"
#include "toolkit/interp.h"

namespace tk::edit {

void Field::show_selection() {
  auto [from, to] = model_.selection();
  // Most keys neither make nor had a selection: nothing to ask Tk then.
  if (from == to && !selection_shown_) return;
  selection_shown_ = from != to;
  if (!multi_) {
    const bidi::VisualLine& line = pars_[0].layout.lines[0];
    auto ranges = from == to ? std::vector<std::pair<int, int>>{}
                             : shown_ranges(line, from, to);
    // One stretch is Tk's own selection; pieces across a change of
    // direction are drawn over the field, Tk's selection then empty.
    if (ranges.size() == 1) {
      w_.call({"selection", "range", tk_units(line.shown, ranges[0].first),
               tk_units(line.shown, ranges[0].second)});
    } else {
      w_.call({"selection", "clear"});
    }
    show_entry_pieces(ranges.size() > 1 ? ranges
                                        : std::vector<std::pair<int, int>>{});
    if (!ranges.empty()) claim_primary();
    return;
  }
  // Tk's own "sel" holds the same ranges as the layer's highlight, so
  // whatever reads it sees what copying takes.
  w_.call({"tag", "remove", "qvsel", "1.0", "end"});
  w_.call({"tag", "remove", "sel", "1.0", "end"});
  if (!margin_tags_.empty()) {
    std::vector<Value> del{Value(w_.path()), "tag", "delete"};
    for (const std::string& t : margin_tags_) del.emplace_back(t);
    call(std::span<const Value>(del));
    margin_tags_.clear();
  }
  if (from == to) return;
  std::vector<Value> ranges{Value(w_.path()), "tag", "add", "qvsel"};
  std::vector<std::pair<int, const bidi::VisualLine*>> at_left_end;
  int offset = 0, tk_line = 1;
  for (const Para& p : pars_) {
    const int len = static_cast<int>(p.text.size());
    for (const bidi::VisualLine& l : p.layout.lines) {
      if (offset + l.end > from && offset + l.start < to) {
        for (auto [a, b] : shown_ranges(l, from - offset, to - offset)) {
          ranges.emplace_back(tk_index(tk_line, tk_units(l.shown, a)));
          ranges.emplace_back(tk_index(tk_line, tk_units(l.shown, b)));
          if (a == 0 && !l.shown.empty()) at_left_end.emplace_back(tk_line, &l);
        }
      }
      ++tk_line;
    }
    offset += len + 1;
    if (offset > to) break;
  }
  if (ranges.size() > 4) {
    call(std::span<const Value>(ranges));
    ranges[3] = Value("sel");
    call(std::span<const Value>(ranges));
  }
  keep_margins_blank(at_left_end);
  w_.call({"tag", "raise", "qvsel"});
  claim_primary();
}

void Field::keep_margins_blank(
    const std::vector<std::pair<int, const bidi::VisualLine*>>& lines) {
  // Tk paints a tag's background from the window's left edge when the
  // tag starts the line, however far right the line is justified. A left
  // margin as wide as that blank is painted after it in the widget's
  // background, and moves nothing: justification then adds nothing more.
  // One tag per width.
  if (lines.empty()) return;
  int inset = 0;
  for (const char* option : {"-padx", "-borderwidth", "-highlightthickness"}) {
    inset += int_of(call({"winfo", "pixels", w_, w_.call({"cget", option})}));
  }
  const int area = w_.winfo_int("width") - 2 * inset;
  std::map<int, std::vector<Value>> by_width;
  for (auto [tk_line, line] : lines) {
    const std::string first = tk_index(tk_line, 0);
    // Where Tk has it when in view; else as wide as the line measures.
    std::vector<std::string> box = split_list(w_.call({"bbox", first}));
    const int blank = box.size() == 4 ? int_of(box[0]) - inset
                                      : area - widths_.shown(line->shown);
    if (blank <= 0) continue;
    std::vector<Value>& r = by_width[blank];
    r.emplace_back(first);
    r.emplace_back(tk_index(tk_line + 1, 0));
  }
  const std::string background = w_.call({"cget", "-background"});
  for (auto& [blank, r] : by_width) {
    const std::string tag = "qvmargin" + std::to_string(blank);
    w_.call({"tag", "configure", tag, "-lmargin1", blank, "-lmargincolor",
             background});
    std::vector<Value> add{Value(w_.path()), "tag", "add", Value(tag)};
    add.insert(add.end(), std::make_move_iterator(r.begin()),
               std::make_move_iterator(r.end()));
    call(std::span<const Value>(add));
    margin_tags_.push_back(tag);
  }
}

void Field::show_entry_pieces(const std::vector<std::pair<int, int>>& ranges) {
  if (ranges.empty() && pieces_shown_ == 0) return;
  // Each piece is a label over the characters it covers, showing them
  // in the field's font and selection colours. Labels out of use move
  // out of sight but stay mapped: one may hold the pointer's grab of a
  // press that began on it.
  const bidi::VisualLine& line = pars_[0].layout.lines[0];
  std::string style = w_.call({"cget", "-style"});
  if (style.empty()) style = w_.winfo("class");
  auto look = [&](const char* option, const char* fallback) {
    std::string v = call({"ttk::style", "lookup", style, option, "focus"});
    return v.empty() ? std::string(fallback) : v;
  };
  const std::string bg = look("-selectbackground", "#4a6984");
  const std::string fg = look("-selectforeground", "#ffffff");
  std::size_t k = 0;
  for (auto [a, b] : ranges) {
    // Only the characters in view have boxes.
    int first = -1, last = -1;
    std::vector<std::string> left, right;
    for (int slot = a; slot < b; ++slot) {
      std::vector<std::string> box =
          split_list(w_.call({"bbox", tk_units(line.shown, slot)}));
      if (box.size() != 4) continue;
      if (first < 0) {
        first = slot;
        left = box;
      }
      last = slot;
      right = box;
    }
    if (first < 0) continue;
    const int x = int_of(left[0]), y = int_of(left[1]);
    const int width = int_of(right[0]) + int_of(right[2]) - x;
    const std::string text = platform::utf8_encode(
        line.shown.substr(static_cast<std::size_t>(first),
                          static_cast<std::size_t>(last - first + 1)));
    if (k == piece_labels_.size()) {
      const std::string path = w_.path() + ".qvpiece" + std::to_string(k);
      call({"label", path, "-borderwidth", 0, "-padx", 0, "-pady", 0,
            "-highlightthickness", 0, "-anchor", "w"});
      call({"bindtags", path, "QvEditPiece"});
      piece_labels_.push_back(path);
    }
    const std::string& path = piece_labels_[k++];
    call({path, "configure", "-text", text, "-font", font(), "-background", bg,
          "-foreground", fg});
    call(
        {"place", path, "-x", x, "-y", y, "-width", width, "-height", left[3]});
  }
  for (std::size_t i = k; i < pieces_shown_ && i < piece_labels_.size(); ++i) {
    call({"place", piece_labels_[i], "-x", -10000, "-y", 0});
  }
  pieces_shown_ = k;
}

void Field::claim_primary() {
  try {
    call({"selection", "own", "-selection", "PRIMARY", w_});
  } catch (const TclError&) {
    // No selection to own on this display: copying still works.
  }
}

}  // namespace tk::edit
