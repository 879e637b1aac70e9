// The field itself: its making and its text, the program's calls, the
// caret shown, the clipboard's keys and undo, and an entry's variables.
#include "toolkit/edit/field.h"

#include <algorithm>

#include "platform/utf8.h"
#include "toolkit/edit/field_internal.h"
#include "toolkit/interp.h"
#include "toolkit/selection.h"
#include "toolkit/widgets.h"

namespace tk::edit {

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
  if (std::find(tags.begin(), tags.end(), kEditTag) == tags.end()) {
    const std::string cls = w_.winfo("class");
    auto own = std::find(tags.begin(), tags.end(), w_.path());
    tags.insert(own == tags.end() ? tags.begin() : own + 1, kEditTag);
    std::replace(tags.begin(), tags.end(), cls, class_copy_tag(cls));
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
    if (scan_timer_ != 0) after_cancel(scan_timer_);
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
  return parse_tk_index(w_.call({"index", "insert"}));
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
  auto width = [this](const std::u32string& s) {
    return int_of(call({"font", "measure", font(), "-displayof", w_,
                        platform::utf8_encode(s)}));
  };
  const auto tabs = std::count(shown.begin(), shown.end(), U'\t');
  if (tabs == 0) return width(shown);
  // A tab reaches at most a whole stop further (show_tabs): lines are
  // broken so that they fit however the stops fall.
  std::u32string rest = shown;
  std::erase(rest, U'\t');
  return width(rest) + static_cast<int>(tabs) * 8 * width(U"0");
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

void Field::render(bool changed) {
  sync_lines();
  // The caret's paragraph is laid out before the caret is placed on it.
  if (pending_ > 0) {
    const std::size_t caret_par = par_at(model_.caret().pos);
    if (pars_[caret_par].pending) lay_out_run(caret_par, 1);
  }
  layout_later();
  show_tabs();
  show_caret();
  show_selection();
  if (changed) {
    write_variable();
    // The change is made and shown; a failing listener (a save that
    // failed) is reported and must not undo the key's handling.
    if (on_change_) guarded("callback", on_change_);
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
    // Tk's own last newline carries no tag: an empty last line would be
    // justified left, its caret away from where the first letter comes.
    if (pars_.back().text.empty()) {
      w_.call({"tag", "add", "qvpar", "end-1c", "end"});
    }
    w_.call({"see", idx});
  } else {
    w_.call({"icursor", units});
  }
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

void Field::undo() {
  if (editable() && model_.undo()) render(true);
}
void Field::redo() {
  if (editable() && model_.redo()) render(true);
}

std::pair<int, int> Field::layer_caret() const {
  const Spot spot = caret_spot();
  return {multi_ ? spot.place.tk_line + spot.place.line : 1,
          tk_units(spot.line->shown, spot.slot)};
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
  f->layout_later();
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
