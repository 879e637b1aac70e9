// The pointer: press, drag with autoscroll past an edge, double and
// triple clicks, and pasting PRIMARY where the middle button is pressed.
#include <algorithm>

#include "toolkit/edit/field.h"
#include "toolkit/edit/field_internal.h"
#include "toolkit/edit/motion.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace tk::edit {

Caret Field::caret_at_point(int x, int y) const {
  Place pl;
  int units = 0;
  std::string idx;
  if (multi_) {
    idx = w_.call({"index", "@" + std::to_string(x) + "," + std::to_string(y)});
    auto [line, u] = parse_tk_index(idx);
    const Caret end{static_cast<int>(model_.text().size()), true};
    if (!place_of_tk_line(line, pl)) return end;
    // Below the last line the text's end, above the first its start:
    // Tk gives the nearest line's character under x there.
    const bool last =
        pl.par + 1 == static_cast<int>(pars_.size()) &&
        pl.line + 1 == static_cast<int>(pars_.back().layout.lines.size());
    if (last || line == 1) {
      std::vector<std::string> d = split_list(w_.call({"dlineinfo", idx}));
      if (d.size() == 5) {
        if (last && y >= int_of(d[1]) + int_of(d[3])) return end;
        if (line == 1 && y < int_of(d[1])) return Caret{0, false};
      }
    }
    units = u;
  } else {
    idx = w_.call({"index", "@" + std::to_string(x)});
    units = int_of(idx);
  }
  const Para& p = pars_[static_cast<std::size_t>(pl.par)];
  const bidi::VisualLine& line =
      p.layout.lines[static_cast<std::size_t>(pl.line)];
  int slot = slot_of_units(line.shown, units);
  bool from_left = false;
  if (slot < static_cast<int>(line.shown.size())) {
    // Past the middle of the character: the boundary at its right.
    std::vector<std::string> box = split_list(w_.call({"bbox", idx}));
    if (box.size() == 4 && x >= int_of(box[0]) + int_of(box[2]) / 2) {
      ++slot;
      from_left = true;
    }
  } else {
    from_left = true;
  }
  Caret c = caret_at(line, slot, from_left);
  c.pos += pl.offset;
  return c;
}

int Field::char_at_point(int x, int y) const {
  // The character under the pointer is the one whose edges the caret
  // lands between, on the side away from the boundary it chose.
  const Caret left = caret_at_point(x, y);
  Place pl = place_of_caret(left);
  const bidi::VisualLine& line =
      pars_[static_cast<std::size_t>(pl.par)]
          .layout.lines[static_cast<std::size_t>(pl.line)];
  if (line.shown.empty()) return left.pos;
  std::string idx = multi_ ? w_.call({"index", "@" + std::to_string(x) + "," +
                                                   std::to_string(y)})
                           : w_.call({"index", "@" + std::to_string(x)});
  const int units = multi_ ? parse_tk_index(idx).second : int_of(idx);
  const int slot = std::min(slot_of_units(line.shown, units),
                            static_cast<int>(line.shown.size()) - 1);
  return line.logical_of[static_cast<std::size_t>(slot)] + pl.offset;
}

void Field::press(int x, int y, bool extend) {
  goal_x_ = -1;
  dragging_ = true;
  model_.move_to(caret_at_point(x, y), extend);
  render(false);
}

void Field::drag(int x, int y) {
  if (!dragging_) return;  // pressed elsewhere (a combobox's arrow)
  drag_x_ = x;
  drag_y_ = y;
  model_.move_to(caret_at_point(x, y), /*extend=*/true);
  render(false);
  if (scan_timer_ == 0 && outside(x, y)) {
    std::weak_ptr<Field> weak = weak_from_this();
    scan_timer_ = after(50, [weak] {
      std::shared_ptr<Field> f = weak.lock();
      if (f && f->w_.exists()) f->autoscan();
    });
  }
}

void Field::release() {
  dragging_ = false;
  if (scan_timer_ != 0) after_cancel(scan_timer_);
  scan_timer_ = 0;
}

bool Field::outside(int x, int y) const {
  if (x < 0 || x >= w_.winfo_int("width")) return true;
  return multi_ && (y < 0 || y >= w_.winfo_int("height"));
}

void Field::autoscan() {
  // Scrolls one step towards the pointer and selects up to the point
  // under it, again and again while the button is held outside.
  scan_timer_ = 0;
  if (!dragging_ || !outside(drag_x_, drag_y_)) return;
  if (multi_ && (drag_y_ < 0 || drag_y_ >= w_.winfo_int("height"))) {
    w_.call({"yview", "scroll", drag_y_ < 0 ? -1 : 1, "units"});
  }
  if (drag_x_ < 0 || drag_x_ >= w_.winfo_int("width")) {
    w_.call({"xview", "scroll", drag_x_ < 0 ? -1 : 1, "units"});
  }
  drag(drag_x_, drag_y_);
}

void Field::double_click(int x, int y) {
  auto [from, to] = model_.word_at(char_at_point(x, y));
  model_.select(from, to);
  render(false);
}

void Field::triple_click(int x, int y) {
  auto [from, to] = paragraph_around(model_.text(), caret_at_point(x, y).pos);
  model_.select(from, to);
  render(false);
}

void Field::paste_primary(int x, int y) {
  if (!editable()) return;
  std::string text;
  try {
    text = selection_get();
  } catch (const TclError&) {
    return;  // nothing selected anywhere
  }
  model_.move_to(caret_at_point(x, y));
  paste(text);
}

}  // namespace tk::edit
