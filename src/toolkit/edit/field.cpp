#include "toolkit/edit/field.h"

#include <algorithm>

#include "platform/titlebar.h"
#include "platform/utf8.h"
#include "toolkit/interp.h"
#include "toolkit/selection.h"
#include "toolkit/widgets.h"

namespace tk::edit {
namespace {

constexpr const char* kTag = "QvEdit";
constexpr unsigned kShift = 1;
// Alt as Tk reports it: Mod1 on X11, its own bit on Windows.
constexpr unsigned kAlt = 8 | (1u << 17);

// Tk 8.6 counts a character beyond the BMP as two (a surrogate pair).
int tk_units(const std::u32string& s, int slots) {
  int u = 0;
  for (int k = 0; k < slots && k < static_cast<int>(s.size()); ++k) {
    u += s[static_cast<std::size_t>(k)] > 0xFFFF ? 2 : 1;
  }
  return u;
}
int slot_of_units(const std::u32string& s, int units) {
  int u = 0, k = 0;
  while (k < static_cast<int>(s.size()) && u < units) {
    u += s[static_cast<std::size_t>(k)] > 0xFFFF ? 2 : 1;
    ++k;
  }
  return k;
}

std::string tk_index(int line, int units) {
  return std::to_string(line) + "." + std::to_string(units);
}

// The Tk index just after `text` (shown lines joined by newlines) when
// it starts at the beginning of Tk line `line`.
std::string tk_end_of(int line, const std::u32string& text) {
  int units = 0;
  for (char32_t c : text) {
    if (c == U'\n') {
      ++line;
      units = 0;
    } else {
      units += c > 0xFFFF ? 2 : 1;
    }
  }
  return tk_index(line, units);
}

std::pair<int, int> parse_index(const std::string& idx) {
  auto dot = idx.find('.');
  if (dot == std::string::npos) return {1, int_of(idx)};
  return {int_of(idx.substr(0, dot)), int_of(idx.substr(dot + 1))};
}

// What the user may put into the text: no control characters but line
// breaks and tabs (in a one-line field, line breaks become spaces).
std::u32string clean(std::u32string s, bool multi) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c == U'\r') {
      if (i + 1 < s.size() && s[i + 1] == U'\n') continue;
      c = U'\n';
    }
    if (c == U'\n' && !multi) c = U' ';
    if ((c < 0x20 && c != U'\n' && c != U'\t') || c == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

std::vector<std::u32string> split_paragraphs(const std::u32string& text) {
  std::vector<std::u32string> out(1);
  for (char32_t c : text) {
    if (c == U'\n') {
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

std::shared_ptr<Field> field_at(const std::string& path) {
  std::optional<Widget> w = widget_for_path(path);
  return w ? w->record()->editor : nullptr;
}

// Runs `fn` on the field of the event's widget; the event stops there
// when fn says it handled it.
EventHandler on_field(std::function<bool(Field&, Event&)> fn) {
  return [fn = std::move(fn)](Event& e) {
    if (std::shared_ptr<Field> f = field_at(e.widget)) e.stop = fn(*f, e);
  };
}

bool on_combobox_arrow(const Event& e) {
  try {
    if (call({"winfo", "class", e.widget}) != "TCombobox") return false;
    return call({e.widget, "identify", "element", e.x, e.y}).find("arrow") !=
           std::string::npos;
  } catch (const TclError&) {
    return false;
  }
}

std::uint64_t g_bound_generation = 0;

void bind_tag() {
  if (g_bound_generation == detail::generation()) return;
  g_bound_generation = detail::generation();
  auto b = [](const char* seq, EventHandler h) {
    bind_class(kTag, seq, std::move(h), /*add=*/false);
  };
  b("<KeyPress>", on_field([](Field& f, Event& e) { return f.key(e); }));
  b("<Control-KeyPress>",
    on_field([](Field& f, Event& e) { return f.control_key(e); }));
  // Alt shortcuts belong to menus and windows, never to the text.
  b("<Alt-KeyPress>", [](Event&) {});
  b("<ButtonPress-1>", on_field([](Field& f, Event& e) {
      if (on_combobox_arrow(e)) return false;
      call({"focus", e.widget});
      f.press(e.x, e.y, false);
      return true;
    }));
  b("<Shift-ButtonPress-1>", on_field([](Field& f, Event& e) {
      f.press(e.x, e.y, true);
      return true;
    }));
  b("<B1-Motion>", on_field([](Field& f, Event& e) {
      f.drag(e.x, e.y);
      return true;
    }));
  b("<Double-ButtonPress-1>", on_field([](Field& f, Event& e) {
      if (on_combobox_arrow(e)) return false;
      f.double_click(e.x, e.y);
      return true;
    }));
  b("<Triple-ButtonPress-1>", on_field([](Field& f, Event&) {
      f.select_all();
      return true;
    }));
  b("<<PasteSelection>>", on_field([](Field& f, Event& e) {
      f.paste_primary(e.x, e.y);
      return true;
    }));
  auto simple = [&](const char* seq, void (Field::*m)()) {
    b(seq, on_field([m](Field& f, Event&) {
        (f.*m)();
        return true;
      }));
  };
  simple("<<Copy>>", &Field::copy);
  simple("<<Cut>>", &Field::cut);
  simple("<<SelectAll>>", &Field::select_all);
  simple("<<Undo>>", &Field::undo);
  simple("<<Redo>>", &Field::redo);
  // X11's Tk makes Control+y paste (<<Paste>>); here it redoes, as on
  // Windows.
  simple("<Control-Key-y>", &Field::redo);
  b("<<Paste>>", on_field([](Field& f, Event&) {
      try {
        f.paste(clipboard_get());
      } catch (const TclError&) {
        // Nothing on the clipboard.
      }
      return true;
    }));
  b("<Configure>", on_field([](Field& f, Event&) {
      f.relayout();
      return false;
    }));
}

}  // namespace

Field::Field(const Widget& w, bool multi_line)
    : w_(w),
      multi_(multi_line),
      widths_([this](const std::u32string& s) { return measure(s); }) {
  std::string logical;
  if (multi_) {
    logical = w_.call({"get", "1.0", "end-1c"});
    w_.call({"configure", "-wrap", "none", "-exportselection", 0, "-undo", 0});
    w_.call({"tag", "configure", "qvpar", "-justify", "right"});
    w_.call({"tag", "configure", "qvsel", "-background",
             w_.call({"cget", "-selectbackground"}), "-foreground",
             w_.call({"cget", "-selectforeground"})});
  } else {
    program_var_ = w_.call({"cget", "-textvariable"});
    logical = w_.call({"get"});
    if (!program_var_.empty()) {
      try {
        logical = detail::get_var(program_var_);
      } catch (const TclError&) {
        // Not set yet: the field's text stands.
      }
    }
    static std::uint64_t counter = 0;
    shown_var_ = "::_qv_shown" + std::to_string(++counter);
    detail::set_var(shown_var_, "");
    w_.call(
        {"configure", "-textvariable", Ref{shown_var_}, "-exportselection", 0});
    if (!program_var_.empty()) {
      program_trace_ = detail::trace_write(program_var_, [this] {
        if (writing_) return;
        try {
          take_variable(detail::get_var(program_var_));
        } catch (const TclError&) {
        }
      });
    }
    // Tk writes the shown variable itself when a combobox takes a value
    // from its list: that value is logical text.
    shown_trace_ = detail::trace_write(shown_var_, [this] {
      if (writing_) return;
      try {
        std::string v = detail::get_var(shown_var_);
        model_.set_text(clean(platform::utf8_decode(v), false));
        write_variable();
        if (on_change_) guarded("callback", on_change_);
        // Inside this trace Tk would not see a write of its variable.
        render_later();
      } catch (const TclError&) {
      }
    });
  }
  // After the widget's own tag, so a tool's binding on the field still
  // sees every key first (and may stop it), before the class's.
  std::vector<std::string> tags = split_list(call({"bindtags", w_}));
  if (std::find(tags.begin(), tags.end(), kTag) == tags.end()) {
    auto own = std::find(tags.begin(), tags.end(), w_.path());
    tags.insert(own == tags.end() ? tags.begin() : own + 1, kTag);
    call({"bindtags", w_, Value(tags)});
  }
  // PRIMARY gives the logical selection, whole characters in every piece.
  serve_selection(w_, "PRIMARY", [this] { return model_.selected_text(); });
  bind_tag();
  width_ = wrap_width();
  model_.set_text(clean(platform::utf8_decode(logical), multi_));
  render(false);
}

Field::~Field() {
  try {
    if (program_trace_ != 0) detail::untrace(program_var_, program_trace_);
    if (shown_trace_ != 0) detail::untrace(shown_var_, shown_trace_);
    if (!shown_var_.empty()) detail::unset_var(shown_var_);
  } catch (...) {
    // The interpreter is gone, and its variables with it.
  }
}

std::string Field::text() const { return platform::utf8_encode(model_.text()); }

void Field::set_text(const std::string& text) {
  model_.set_text(clean(platform::utf8_decode(text), multi_));
  render(false);
  write_variable();
}

void Field::insert_text(const std::string& index, const std::string& text) {
  std::u32string all = model_.text();
  const int at = index == "1.0"   ? 0
                 : index == "end" ? static_cast<int>(all.size())
                                  : model_.caret().pos;
  std::u32string piece = clean(platform::utf8_decode(text), multi_);
  all.insert(static_cast<std::size_t>(at), piece);
  model_.set_text(std::move(all));
  model_.move_to(Caret{at + static_cast<int>(piece.size()), true});
  render(false);
  write_variable();
}

void Field::move_caret(int pos) {
  model_.move_to(Caret{pos, pos > 0});
  render(false);
}

std::vector<std::u32string> Field::shown_lines() const {
  std::vector<std::u32string> out;
  for (const Para& p : pars_) {
    for (const bidi::VisualLine& l : p.layout.lines) out.push_back(l.shown);
  }
  return out;
}

std::pair<int, int> Field::caret_index() const {
  if (!multi_) return {1, int_of(w_.call({"index", "insert"}))};
  return parse_index(w_.call({"index", "insert"}));
}

std::string Field::font() const {
  if (font_.empty()) {
    try {
      font_ = w_.call({"cget", "-font"});
    } catch (const TclError&) {
    }
    if (font_.empty()) font_ = "TkTextFont";
  }
  return font_;
}

int Field::measure(const std::u32string& shown) const {
  return int_of(call({"font", "measure", font(), "-displayof", w_,
                      platform::utf8_encode(shown)}));
}

int Field::wrap_width() const {
  if (!multi_) return 0;
  int width = w_.winfo_int("width");
  int edges = 0;
  for (const char* option : {"-padx", "-borderwidth", "-highlightthickness"}) {
    edges += int_of(call({"winfo", "pixels", w_, w_.call({"cget", option})}));
  }
  const int inner = width - 2 * edges;
  // Not laid out yet: no breaking until the first <Configure>.
  return width <= 1 ? 0 : std::max(inner - 2, 1);
}

Field::Place Field::place_of_caret(Caret c) const {
  Place pl;
  for (std::size_t i = 0; i < pars_.size(); ++i) {
    const int len = static_cast<int>(pars_[i].text.size());
    if (c.pos <= pl.offset + len || i + 1 == pars_.size()) {
      pl.par = static_cast<int>(i);
      pl.line = line_of(pars_[i].layout, Caret{c.pos - pl.offset, c.after});
      return pl;
    }
    pl.offset += len + 1;
    pl.tk_line += static_cast<int>(pars_[i].layout.lines.size());
  }
  return pl;
}

bool Field::place_of_tk_line(int tk_line, Place& out) const {
  Place pl;
  for (std::size_t i = 0; i < pars_.size(); ++i) {
    const int lines = static_cast<int>(pars_[i].layout.lines.size());
    if (tk_line < pl.tk_line + lines) {
      pl.par = static_cast<int>(i);
      pl.line = tk_line - pl.tk_line;
      out = pl;
      return true;
    }
    pl.offset += static_cast<int>(pars_[i].text.size()) + 1;
    pl.tk_line += lines;
  }
  return false;
}

void Field::render(bool changed) {
  sync_lines();
  show_caret();
  show_selection();
  if (changed) {
    write_variable();
    // The change is made and shown; a failing listener (a save that
    // failed) is reported and must not undo the key's handling.
    if (on_change_) guarded("callback", on_change_);
  }
}

void Field::sync_lines() {
  std::vector<std::u32string> texts =
      multi_ ? split_paragraphs(model_.text())
             : std::vector<std::u32string>{model_.text()};
  const bool all = pars_.empty() || relayout_all_;
  relayout_all_ = false;
  // Paragraphs the same at both ends keep their layout and their lines.
  std::size_t head = 0, tail = 0;
  if (!all) {
    while (head < pars_.size() && head < texts.size() &&
           pars_[head].text == texts[head]) {
      ++head;
    }
    while (tail < pars_.size() - head && tail < texts.size() - head &&
           pars_[pars_.size() - 1 - tail].text ==
               texts[texts.size() - 1 - tail]) {
      ++tail;
    }
    if (head == pars_.size() && head == texts.size()) return;
  }
  int first_line = 1;
  for (std::size_t i = 0; i < head; ++i) {
    first_line += static_cast<int>(pars_[i].layout.lines.size());
  }
  // The shown lines of the paragraphs that change, before and after.
  auto joined = [](auto from, auto to) {
    std::u32string out;
    for (auto it = from; it != to; ++it) {
      for (const bidi::VisualLine& l : it->layout.lines) {
        if (!out.empty() || &l != &it->layout.lines.front() || it != from) {
          out.push_back(U'\n');
        }
        out += l.shown;
      }
    }
    return out;
  };
  const auto old_from = pars_.begin() + static_cast<std::ptrdiff_t>(head);
  const auto old_to = pars_.end() - static_cast<std::ptrdiff_t>(tail);
  const bool old_empty = old_from == old_to;
  const std::u32string before = all ? U"" : joined(old_from, old_to);
  std::vector<Para> middle;
  for (std::size_t i = head; i < texts.size() - tail; ++i) {
    middle.push_back(
        Para{texts[i], layout_paragraph(texts[i], width_, widths_)});
  }
  const std::u32string after = joined(middle.begin(), middle.end());
  pars_.erase(old_from, old_to);
  pars_.insert(pars_.begin() + static_cast<std::ptrdiff_t>(head),
               std::make_move_iterator(middle.begin()),
               std::make_move_iterator(middle.end()));
  if (!multi_) {
    writing_ = true;
    try {
      detail::set_var(shown_var_, platform::utf8_encode(after));
    } catch (...) {
      writing_ = false;
      throw;
    }
    writing_ = false;
    return;
  }
  const Value tags = Value(std::vector<std::string>{"qvpar"});
  if (all) {
    w_.call({"delete", "1.0", "end"});
    w_.call({"insert", "1.0", platform::utf8_encode(after), tags});
    return;
  }
  if (old_empty || middle.empty()) {
    // Whole paragraphs come or go: their lines with the break between.
    const std::string text = platform::utf8_encode(after);
    if (old_empty) {
      if (head > 0) {
        w_.call({"insert", std::to_string(first_line - 1) + ".end", "\n" + text,
                 tags});
      } else {
        w_.call({"insert", "1.0", text + "\n", tags});
      }
    } else if (head > 0) {
      w_.call({"delete", std::to_string(first_line - 1) + ".end",
               tk_end_of(first_line, before)});
    } else {
      w_.call({"delete", "1.0", tk_end_of(first_line, before) + " + 1c"});
    }
    return;
  }
  // Only the stretch that differs goes to Tk, so it lays out and draws
  // as little as it would for its own typing.
  std::size_t p = 0;
  while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
  std::size_t q = 0;
  while (q < before.size() - p && q < after.size() - p &&
         before[before.size() - 1 - q] == after[after.size() - 1 - q]) {
    ++q;
  }
  const std::string from = tk_end_of(first_line, before.substr(0, p));
  const std::string to =
      tk_end_of(first_line, before.substr(0, before.size() - q));
  if (from != to) w_.call({"delete", from, to});
  if (p + q < after.size()) {
    w_.call({"insert", from,
             platform::utf8_encode(after.substr(p, after.size() - q - p)),
             tags});
  }
}

Field::Spot Field::caret_spot() const {
  Spot s;
  s.place = place_of_caret(model_.caret());
  const Para& p = pars_[static_cast<std::size_t>(s.place.par)];
  s.rtl = p.layout.rtl;
  s.last_line = static_cast<int>(p.layout.lines.size()) - 1;
  s.par_length = static_cast<int>(p.text.size());
  s.line = &p.layout.lines[static_cast<std::size_t>(s.place.line)];
  const Caret c = model_.caret();
  s.slot = slot_of(*s.line, Caret{c.pos - s.place.offset, c.after});
  return s;
}

void Field::show_caret() {
  const Spot spot = caret_spot();
  const Place& pl = spot.place;
  const int units = tk_units(spot.line->shown, spot.slot);
  if (multi_) {
    const std::string idx = tk_index(pl.tk_line + pl.line, units);
    w_.call({"mark", "set", "insert", idx});
    w_.call({"see", idx});
  } else {
    w_.call({"icursor", units});
  }
}

void Field::show_selection() {
  auto [from, to] = model_.selection();
  // Most keys neither make nor had a selection: nothing to ask Tk then.
  if (from == to && !selection_shown_) return;
  selection_shown_ = from != to;
  if (!multi_) {
    if (from == to) {
      w_.call({"selection", "clear"});
      return;
    }
    // One line, one highlighted stretch: its hull.
    const bidi::VisualLine& line = pars_[0].layout.lines[0];
    auto ranges = shown_ranges(line, from, to);
    if (ranges.empty()) return;
    w_.call({"selection", "range", tk_units(line.shown, ranges.front().first),
             tk_units(line.shown, ranges.back().second)});
    claim_primary();
    return;
  }
  w_.call({"tag", "remove", "qvsel", "1.0", "end"});
  if (from == to) return;
  int offset = 0, tk_line = 1;
  for (const Para& p : pars_) {
    const int len = static_cast<int>(p.text.size());
    for (const bidi::VisualLine& l : p.layout.lines) {
      if (offset + l.end > from && offset + l.start < to) {
        for (auto [a, b] : shown_ranges(l, from - offset, to - offset)) {
          w_.call({"tag", "add", "qvsel",
                   tk_index(tk_line, tk_units(l.shown, a)),
                   tk_index(tk_line, tk_units(l.shown, b))});
        }
      }
      ++tk_line;
    }
    offset += len + 1;
    if (offset > to) break;
  }
  w_.call({"tag", "raise", "qvsel"});
  claim_primary();
}

void Field::claim_primary() {
  try {
    call({"selection", "own", "-selection", "PRIMARY", w_});
  } catch (const TclError&) {
    // No selection to own on this display: copying still works.
  }
}

Caret Field::caret_at_point(int x, int y) const {
  Place pl;
  int units = 0;
  std::string idx;
  if (multi_) {
    idx = w_.call({"index", "@" + std::to_string(x) + "," + std::to_string(y)});
    auto [line, u] = parse_index(idx);
    if (!place_of_tk_line(line, pl)) {
      return Caret{static_cast<int>(model_.text().size()), true};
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
  const int units = multi_ ? parse_index(idx).second : int_of(idx);
  const int slot = std::min(slot_of_units(line.shown, units),
                            static_cast<int>(line.shown.size()) - 1);
  return line.logical_of[static_cast<std::size_t>(slot)] + pl.offset;
}

void Field::press(int x, int y, bool extend) {
  goal_x_ = -1;
  model_.move_to(caret_at_point(x, y), extend);
  render(false);
}

void Field::drag(int x, int y) {
  model_.move_to(caret_at_point(x, y), /*extend=*/true);
  render(false);
}

void Field::double_click(int x, int y) {
  auto [from, to] = model_.word_at(char_at_point(x, y));
  model_.select(from, to);
  render(false);
}

void Field::select_all() {
  model_.select_all();
  render(false);
}

void Field::select(int from, int to) {
  model_.select(from, to);
  render(false);
}

void Field::copy() {
  if (!model_.has_selection()) return;
  clipboard_clear();
  clipboard_append(platform::utf8_encode(model_.selected_text()));
}

void Field::cut() {
  if (!model_.has_selection() || !editable()) return;
  copy();
  model_.erase_selection();
  render(true);
}

void Field::paste(const std::string& text) {
  if (editable() && model_.insert(clean(platform::utf8_decode(text), multi_)))
    render(true);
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

void Field::undo() {
  if (editable() && model_.undo()) render(true);
}
void Field::redo() {
  if (editable() && model_.redo()) render(true);
}

void Field::relayout() {
  if (!multi_) return;
  const int width = wrap_width();
  if (width == width_) return;
  width_ = width;
  relayout_all_ = true;
  sync_lines();
  show_caret();
  show_selection();
}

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

bool Field::key(const Event& e) {
  const bool shift = (e.state & kShift) != 0;
  const std::string& k = e.keysym;
  const bool vertical = k == "Up" || k == "Down" || k == "KP_Up" ||
                        k == "KP_Down" || k == "Prior" || k == "Next";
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
    int step = (k == "Up" || k == "KP_Up") ? -1 : 1;
    if (k == "Prior" || k == "Next") {
      step = (k == "Prior" ? -1 : 1) *
             std::max(1, int_of(w_.call({"cget", "-height"})) - 1);
    }
    move_vertically(step, shift);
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
  if (k == "Return" || k == "KP_Enter" || k == "Tab") {
    if (!multi_) return false;  // the window's own keys
    if (edits) {
      model_.type(k == "Tab" ? U"\t" : U"\n");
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

bool Field::control_key(const Event& e) {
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
             e.keysym == "BackSpace" || e.keysym == "Delete") {
    return key(e);
  } else if (e.keysym.size() != 1) {
    return false;  // Control+Tab and friends move the focus
  }
  // Any other Control+letter stays away from Tk's own editing bindings,
  // which would change what Tk shows behind the layer's back.
  return true;
}

std::shared_ptr<Field> attach(const Widget& w) {
  if (w.record()->editor) return w.record()->editor;
  const std::string cls = w.winfo("class");
  bool multi = cls == "Text";
  if (!multi && cls != "TEntry" && cls != "TCombobox" && cls != "Entry") {
    throw TclError("no editing layer for a " + cls);
  }
  auto f = std::make_shared<Field>(w, multi);
  w.record()->editor = f;
  return f;
}

std::shared_ptr<Field> field_of(const Widget& w) {
  return w.valid() ? w.record()->editor : nullptr;
}

void Field::render_later() {
  if (render_pending_) return;
  render_pending_ = true;
  std::weak_ptr<Field> weak = weak_from_this();
  after(0, [weak] {
    std::shared_ptr<Field> f = weak.lock();
    if (!f || !f->w_.exists()) return;
    f->render_pending_ = false;
    f->render(false);
  });
}

bool Field::editable() const {
  try {
    const std::string state = w_.call({"cget", "-state"});
    return state != "disabled" && state != "readonly";
  } catch (const TclError&) {
    return true;
  }
}

void Field::write_variable() {
  if (program_var_.empty()) return;
  writing_ = true;
  try {
    detail::set_var(program_var_, text());
  } catch (...) {
    writing_ = false;
    throw;
  }
  writing_ = false;
}

void Field::take_variable(const std::string& var) {
  std::u32string t = clean(platform::utf8_decode(var), multi_);
  if (t == model_.text()) return;
  model_.set_text(std::move(t));
  render(false);
}

}  // namespace tk::edit
