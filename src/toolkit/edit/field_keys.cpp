// The keyboard: typing, the arrows by character, word, line, paragraph
// and page, the Control shortcuts by physical key, and traversal.
#include <algorithm>

#include "platform/titlebar.h"
#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit/field_internal.h"
#include "toolkit/edit/motion.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace tk::edit {

void Field::move_horizontally(bool rightwards, bool extend) {
  const Spot spot = caret_spot();
  const Place& pl = spot.place;
  const bidi::VisualLine& line = *spot.line;
  const int next = step_slot(line, spot.slot, rightwards);
  if (next >= 0 && next <= static_cast<int>(line.shown.size())) {
    Caret to = caret_at(line, next, rightwards);
    to.pos += pl.offset;
    model_.move_to(to, extend);
    return;
  }
  // Past the line's end: on to the line before or after in reading order.
  const bool forward = rightwards != spot.rtl;
  if (forward) {
    if (pl.line < spot.last_line) {
      model_.move_to(Caret{pl.offset + line.end, false}, extend);
    } else if (pl.par + 1 < static_cast<int>(pars_.size())) {
      model_.move_to(Caret{pl.offset + spot.par_length + 1, false}, extend);
    }
  } else {
    if (pl.line > 0) {
      model_.move_to(Caret{pl.offset + line.start, true}, extend);
    } else if (pl.par > 0) {
      model_.move_to(Caret{pl.offset - 1, true}, extend);
    }
  }
}

void Field::move_home_end(bool end, bool extend) {
  const Spot spot = caret_spot();
  model_.move_to(
      Caret{spot.place.offset + (end ? spot.line->end : spot.line->start), end},
      extend);
}

void Field::move_vertically(int lines, bool extend) {
  Place pl = place_of_caret(model_.caret());
  const int total = static_cast<int>(shown_lines().size());
  const int target = pl.tk_line + pl.line + lines;
  if (goal_x_ < 0) {
    std::vector<std::string> box = split_list(w_.call({"bbox", "insert"}));
    goal_x_ = box.size() == 4 ? int_of(box[0]) : 0;
  }
  if (target < 1) {
    model_.move_to(Caret{0, false}, extend);
    return;
  }
  if (target > total) {
    model_.move_to(Caret{static_cast<int>(model_.text().size()), true}, extend);
    return;
  }
  w_.call({"see", tk_index(target, 0)});
  std::vector<std::string> box =
      split_list(w_.call({"bbox", tk_index(target, 0)}));
  if (box.size() != 4) return;
  const int goal = goal_x_;
  model_.move_to(caret_at_point(goal, int_of(box[1]) + int_of(box[3]) / 2),
                 extend);
  goal_x_ = goal;
}

void Field::move_word(bool rightwards, bool extend) {
  const Spot spot = caret_spot();
  const std::optional<Caret> step =
      word_step(*spot.line,
                std::u32string_view(model_.text())
                    .substr(static_cast<std::size_t>(spot.place.offset)),
                spot.slot, rightwards);
  if (!step) {
    move_horizontally(rightwards, extend);  // on to the next line
    return;
  }
  model_.move_to(Caret{step->pos + spot.place.offset, step->after}, extend);
}

void Field::move_paragraph(bool down, bool extend) {
  model_.move_to(paragraph_step(model_.text(), model_.caret().pos, down),
                 extend);
}

int Field::visible_lines() const {
  std::vector<std::string> info = split_list(w_.call({"dlineinfo", "@0,0"}));
  if (info.size() != 5) return 1;
  int edges = 0;
  for (const char* option : {"-pady", "-borderwidth", "-highlightthickness"}) {
    edges += int_of(call({"winfo", "pixels", w_, w_.call({"cget", option})}));
  }
  const int inner = w_.winfo_int("height") - 2 * edges;
  return std::max(1, inner / std::max(1, int_of(info[3])));
}

void Field::page(bool down, bool extend) {
  // The view and the caret move alike by what shows less one line, kept
  // for context: paging through shows every line.
  const int step = std::max(1, visible_lines() - 1) * (down ? 1 : -1);
  if (goal_x_ < 0) {
    std::vector<std::string> box = split_list(w_.call({"bbox", "insert"}));
    goal_x_ = box.size() == 4 ? int_of(box[0]) : 0;
  }
  w_.call({"yview", "scroll", step, "units"});
  move_vertically(step, extend);
}

void Field::follow_caret() {
  if (multi_) return;
  try {
    if (w_.winfo("class") == "Entry") {
      call({"tk::EntrySeeInsert", w_});
    } else {
      call({"ttk::entry::See", w_, "insert"});
    }
  } catch (const TclError&) {
    // Not mapped yet: nothing to scroll.
  }
}

bool Field::traverse_in() {
  if (multi_) return false;
  select_all();
  follow_caret();
  return true;
}

bool Field::key(const Event& e) {
  const bool handled = plain_key(e);
  if (handled) follow_caret();
  return handled;
}

bool Field::control_key(const Event& e) {
  const bool handled = shortcut_key(e);
  if (handled) follow_caret();
  return handled;
}

bool Field::plain_key(const Event& e) {
  const bool shift = (e.state & kShift) != 0;
  const std::string& k = e.keysym;
  const bool paging =
      k == "Prior" || k == "Next" || k == "KP_Prior" || k == "KP_Next";
  const bool vertical =
      k == "Up" || k == "Down" || k == "KP_Up" || k == "KP_Down" || paging;
  if (!vertical) goal_x_ = -1;
  if (k == "Left" || k == "Right" || k == "KP_Left" || k == "KP_Right") {
    if (model_.has_selection() && !shift) {
      model_.move_to(model_.caret());
    } else {
      move_horizontally(k == "Right" || k == "KP_Right", shift);
    }
    render(false);
    return true;
  }
  if (k == "Home" || k == "End" || k == "KP_Home" || k == "KP_End") {
    move_home_end(k == "End" || k == "KP_End", shift);
    render(false);
    return true;
  }
  if (vertical) {
    if (!multi_) return false;  // a combobox opens its list
    if (paging) {
      page(k == "Next" || k == "KP_Next", shift);
    } else {
      move_vertically((k == "Up" || k == "KP_Up") ? -1 : 1, shift);
    }
    render(false);
    return true;
  }
  const bool edits = editable();
  if (k == "BackSpace") {
    if (edits && model_.backspace()) render(true);
    return true;
  }
  if (k == "Delete" || k == "KP_Delete") {
    if (edits && model_.delete_forward()) render(true);
    return true;
  }
  if (k == "Return" || k == "KP_Enter" || k == "Tab" || k == "ISO_Left_Tab") {
    if (!multi_) return false;  // the window's own keys
    if (edits) {
      model_.type(k == "Tab" || k == "ISO_Left_Tab" ? U"\t" : U"\n");
      render(true);
    }
    return true;
  }
  if (k == "Insert") return true;
  std::u32string typed = clean(platform::utf8_decode(e.char_), multi_);
  if (typed.empty()) return false;
  if (edits) {
    model_.type(typed);
    render(true);
  }
  return true;
}

bool Field::shortcut_key(const Event& e) {
  // The shortcuts go by the physical key, whatever the layout.
  const platform::ClipKeyCodes codes = platform::clip_key_codes();
  const bool shift = (e.state & kShift) != 0;
  std::u32string typed = clean(platform::utf8_decode(e.char_), multi_);
  if (e.keycode != codes.a && e.keycode != codes.c && e.keycode != codes.x &&
      e.keycode != codes.v && e.keycode != codes.z && e.keycode != codes.y &&
      !typed.empty() && (e.state & kAlt) != 0) {
    // AltGr arrives as Control with Alt on Windows: a printed letter.
    if (editable()) {
      model_.type(typed);
      render(true);
    }
    return true;
  }
  if (e.keycode == codes.a) {
    select_all();
  } else if (e.keycode == codes.c) {
    copy();
  } else if (e.keycode == codes.x) {
    cut();
  } else if (e.keycode == codes.v) {
    try {
      paste(clipboard_get());
    } catch (const TclError&) {
    }
  } else if (e.keycode == codes.z) {
    shift ? redo() : undo();
  } else if (e.keycode == codes.y) {
    redo();
  } else if (e.keysym == "Home" || e.keysym == "End") {
    const bool end = e.keysym == "End";
    model_.move_to(Caret{end ? static_cast<int>(model_.text().size()) : 0, end},
                   shift);
    render(false);
  } else if (e.keysym == "Left" || e.keysym == "Right" ||
             e.keysym == "KP_Left" || e.keysym == "KP_Right") {
    goal_x_ = -1;
    move_word(e.keysym == "Right" || e.keysym == "KP_Right", shift);
    render(false);
  } else if (e.keysym == "BackSpace") {
    if (editable() && model_.delete_word_back()) render(true);
  } else if (e.keysym == "Delete" || e.keysym == "KP_Delete") {
    if (editable() && model_.delete_word_forward()) render(true);
  } else if (e.keysym == "Up" || e.keysym == "Down" || e.keysym == "KP_Up" ||
             e.keysym == "KP_Down") {
    if (!multi_) return false;
    goal_x_ = -1;
    move_paragraph(e.keysym == "Down" || e.keysym == "KP_Down", shift);
    render(false);
  } else if (e.keysym.size() != 1) {
    return false;  // Control+Tab and friends move the focus
  }
  // Any other Control+letter stays away from Tk's own editing bindings,
  // which would change what Tk shows behind the layer's back.
  return true;
}

}  // namespace tk::edit
