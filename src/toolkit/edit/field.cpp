#include "toolkit/edit/field.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <span>
#include <unordered_map>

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

// A change of more paragraphs than this lays out those near the caret
// at once and the others in chunks of kLayoutChunk.
constexpr std::size_t kEagerParagraphs = 400;
constexpr std::size_t kNearCaret = 100;
constexpr std::size_t kLayoutChunk = 400;

// A paragraph not laid out yet: its logical text as one line, each
// character where it stands (no `order`: nothing places carets by it).
ParagraphLayout placeholder(const std::u32string& text) {
  bidi::VisualLine line;
  line.end = static_cast<int>(text.size());
  line.shown = text;
  line.slot_of.resize(text.size());
  std::iota(line.slot_of.begin(), line.slot_of.end(), 0);
  line.logical_of = line.slot_of;
  line.levels.assign(text.size(), 0);
  ParagraphLayout l;
  l.rtl = false;
  l.lines.push_back(std::move(line));
  return l;
}

std::vector<std::u32string> split_paragraphs(std::u32string_view text) {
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

// The widget's class bindings without those that edit, move the caret
// or select: every key and virtual event but focus traversal (and a
// combobox's Down, which opens its list). In the class's place, so a key
// the layer leaves alone goes on to the window's and the application's
// bindings without changing Tk's text, insert mark or `sel` behind the
// layer. Pointer bindings stay as the class has them.
std::string class_copy_tag(const std::string& cls) {
  static std::map<std::string, std::uint64_t> made;
  const std::string tag = std::string(kTag) + "_" + cls;
  auto& generation = made[cls];
  if (generation == detail::generation()) return tag;
  generation = detail::generation();
  for (const std::string& seq : split_list(call({"bind", cls}))) {
    const bool keyboard = seq.find("Key") != std::string::npos;
    const bool keep =
        (!keyboard && !seq.starts_with("<<")) || seq == "<Control-Key-Tab>" ||
        seq == "<Control-Shift-Key-Tab>" || seq == "<Shift-Key-Tab>" ||
        (cls == "TCombobox" && seq == "<Key-Down>");
    if (keep) call({"bind", tag, seq, call({"bind", cls, seq})});
  }
  return tag;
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
  // The drag is the layer's from press to release: Tk's own classes
  // would select and autoscan behind it (their <B1-Leave> repeats).
  b("<B1-Motion>", on_field([](Field& f, Event& e) {
      f.drag(e.x, e.y);
      return true;
    }));
  b("<B1-Leave>", on_field([](Field& f, Event& e) {
      f.drag(e.x, e.y);
      return true;
    }));
  b("<B1-Enter>", on_field([](Field&, Event&) { return true; }));
  b("<ButtonRelease-1>", on_field([](Field& f, Event&) {
      f.release();
      return false;  // the classes' own release only stops their timers
    }));
  b("<Double-ButtonPress-1>", on_field([](Field& f, Event& e) {
      if (on_combobox_arrow(e)) return false;
      f.double_click(e.x, e.y);
      return true;
    }));
  b("<Triple-ButtonPress-1>", on_field([](Field& f, Event& e) {
      if (on_combobox_arrow(e)) return false;
      f.triple_click(e.x, e.y);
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
  // The labels that show an entry's selection pieces pass the pointer on
  // to their entry, in its coordinates.
  auto piece = [](std::function<void(Field&, int, int)> fn,
                  bool focus = false) -> EventHandler {
    return [fn = std::move(fn), focus](Event& e) {
      try {
        const std::string entry = call({"winfo", "parent", e.widget});
        std::shared_ptr<Field> f = field_at(entry);
        if (!f) return;
        if (focus) call({"focus", entry});
        fn(*f, e.x + int_of(call({"winfo", "x", e.widget})),
           e.y + int_of(call({"winfo", "y", e.widget})));
      } catch (const TclError&) {
        // The entry went away under the pointer.
      }
    };
  };
  auto pb = [](const char* seq, EventHandler h) {
    bind_class("QvEditPiece", seq, std::move(h), /*add=*/false);
  };
  pb("<ButtonPress-1>",
     piece([](Field& f, int x, int y) { f.press(x, y, false); }, true));
  pb("<Shift-ButtonPress-1>",
     piece([](Field& f, int x, int y) { f.press(x, y, true); }));
  pb("<B1-Motion>", piece([](Field& f, int x, int y) { f.drag(x, y); }));
  pb("<B1-Leave>", piece([](Field& f, int x, int y) { f.drag(x, y); }));
  pb("<ButtonRelease-1>", piece([](Field& f, int, int) { f.release(); }));
  pb("<Double-ButtonPress-1>",
     piece([](Field& f, int x, int y) { f.double_click(x, y); }));
  pb("<Triple-ButtonPress-1>",
     piece([](Field& f, int x, int y) { f.triple_click(x, y); }));
  pb("<<PasteSelection>>",
     piece([](Field& f, int x, int y) { f.paste_primary(x, y); }));
  // ttk's traversal selects a one-line field's text: the layer's own
  // selection then, so typing replaces it.
  b("<<TraverseIn>>",
    on_field([](Field& f, Event&) { return f.traverse_in(); }));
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
    const std::string cls = w_.winfo("class");
    auto own = std::find(tags.begin(), tags.end(), w_.path());
    tags.insert(own == tags.end() ? tags.begin() : own + 1, kTag);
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

std::size_t Field::par_at(int pos) const {
  auto it = std::upper_bound(par_start_.begin(), par_start_.end(), pos);
  return it == par_start_.begin()
             ? 0
             : static_cast<std::size_t>(it - par_start_.begin() - 1);
}

Field::Place Field::place_of_caret(Caret c) const {
  Place pl;
  if (pars_.empty()) return pl;
  const std::size_t i = par_at(c.pos);
  pl.par = static_cast<int>(i);
  pl.offset = par_start_[i];
  pl.tk_line = par_line_[i];
  pl.line = line_of(pars_[i].layout, Caret{c.pos - pl.offset, c.after});
  return pl;
}

bool Field::place_of_tk_line(int tk_line, Place& out) const {
  auto it = std::upper_bound(par_line_.begin(), par_line_.end(), tk_line);
  if (it == par_line_.begin()) return false;
  const auto i = static_cast<std::size_t>(it - par_line_.begin() - 1);
  const int lines = static_cast<int>(pars_[i].layout.lines.size());
  if (tk_line >= par_line_[i] + lines) return false;
  out.par = static_cast<int>(i);
  out.line = tk_line - par_line_[i];
  out.offset = par_start_[i];
  out.tk_line = par_line_[i];
  return true;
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

void Field::sync_lines() {
  const Model::Change change = model_.take_change();
  const std::u32string& text = model_.text();
  const int size = static_cast<int>(text.size());
  bool all = pars_.empty() || relayout_all_;
  relayout_all_ = false;
  // The paragraphs [a, b) the edit touched, and where the text that
  // holds them now starts and ends: nothing else is looked at.
  std::size_t a = 0, b = pars_.size();
  int new_from = 0, new_to = size;
  if (!all) {
    if (!change.changed) return;
    a = par_at(change.from);
    b = par_at(change.from + change.removed) + 1;
    new_from = par_start_[a];
    new_to = par_start_[b - 1] + static_cast<int>(pars_[b - 1].text.size()) +
             change.inserted - change.removed;
    // Paragraphs out of step with the text (never expected): all anew.
    if (new_to > size || new_to < new_from) {
      all = true;
      a = 0;
      b = pars_.size();
      new_from = 0;
      new_to = size;
    }
  }
  const std::u32string_view stretch = std::u32string_view(text).substr(
      static_cast<std::size_t>(new_from),
      static_cast<std::size_t>(new_to - new_from));
  std::vector<std::u32string> texts =
      multi_ ? split_paragraphs(stretch)
             : std::vector<std::u32string>{std::u32string(stretch)};
  // Paragraphs the same at both ends keep their layout and their lines.
  std::size_t head = a, tail = 0;
  if (!all) {
    const std::size_t old_n = b - a;
    while (head - a < old_n && head - a < texts.size() &&
           pars_[head].text == texts[head - a]) {
      ++head;
    }
    while (tail < old_n - (head - a) && tail < texts.size() - (head - a) &&
           pars_[b - 1 - tail].text == texts[texts.size() - 1 - tail]) {
      ++tail;
    }
    if (head == b && head - a == texts.size()) return;
  }
  int first_line = 1;
  if (head < pars_.size()) {
    first_line = par_line_[head];
  } else if (head > 0) {
    first_line = par_line_[head - 1] +
                 static_cast<int>(pars_[head - 1].layout.lines.size());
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
  const auto old_to = pars_.begin() + static_cast<std::ptrdiff_t>(b - tail);
  const bool old_empty = old_from == old_to;
  const std::u32string before = all ? U"" : joined(old_from, old_to);
  for (auto it = old_from; it != old_to; ++it) pending_ -= it->pending;
  // A large change lays out now only the paragraphs around the caret,
  // which the view is about to show; the rest follow in the background.
  const std::size_t first_new = head - a, end_new = texts.size() - tail;
  std::size_t near_from = first_new, near_to = end_new;
  if (end_new - first_new > kEagerParagraphs) {
    int start = new_from;
    for (std::size_t i = 0; i < first_new; ++i) {
      start += static_cast<int>(texts[i].size()) + 1;
    }
    const int caret = model_.caret().pos;
    std::size_t at = first_new;
    while (at + 1 < end_new &&
           start + static_cast<int>(texts[at].size()) < caret) {
      start += static_cast<int>(texts[at].size()) + 1;
      ++at;
    }
    near_from = at - std::min(at - first_new, kNearCaret);
    near_to = std::min(end_new, at + kNearCaret + 1);
  }
  std::vector<Para> middle;
  middle.reserve(end_new - first_new);
  for (std::size_t i = first_new; i < end_new; ++i) {
    middle.push_back(Para{std::move(texts[i]), {}, false});
    Para& par = middle.back();
    if ((i < near_from || i >= near_to) && !par.text.empty()) {
      par.layout = placeholder(par.text);
      par.pending = true;
      ++pending_;
    } else {
      par.layout = layout_paragraph(par.text, width_, widths_);
    }
  }
  const std::u32string after = joined(middle.begin(), middle.end());
  const bool new_empty = middle.empty();
  replace_pars(head, b - tail - head, std::move(middle));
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
  if (old_empty || new_empty) {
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
  send_lines(first_line, before, after);
}

void Field::send_lines(int first_line, const std::u32string& before,
                       const std::u32string& after) {
  const Value tags = Value(std::vector<std::string>{"qvpar"});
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
  // One command when shown characters change in place (a letter typed
  // into joined Arabic reshapes its neighbours).
  const bool inserts = p + q < after.size();
  const std::string piece =
      inserts ? platform::utf8_encode(after.substr(p, after.size() - q - p))
              : std::string();
  if (from != to && inserts) {
    w_.call({"replace", from, to, piece, tags});
  } else if (from != to) {
    w_.call({"delete", from, to});
  } else if (inserts) {
    w_.call({"insert", from, piece, tags});
  }
}

void Field::layout_later() {
  if (pending_ == 0 || layout_scheduled_) return;
  std::weak_ptr<Field> weak = weak_from_this();
  // Not owned yet (being made): attach() asks again once it is.
  if (weak.expired()) return;
  layout_scheduled_ = true;
  // A timer, not an idle callback: keys and redraws come in between.
  after(1, [weak] {
    std::shared_ptr<Field> f = weak.lock();
    if (!f) return;
    f->layout_scheduled_ = false;
    if (f->w_.exists()) guarded("layout", [&] { f->layout_some(); });
  });
}

std::size_t Field::lay_out_run(std::size_t i, std::size_t budget) {
  std::size_t j = i;
  std::u32string before, after;
  std::vector<Para> fresh;
  while (j < pars_.size() && pars_[j].pending && j - i < budget) {
    if (j > i) {
      before.push_back(U'\n');
      after.push_back(U'\n');
    }
    before += pars_[j].layout.lines.front().shown;
    Para laid{pars_[j].text, layout_paragraph(pars_[j].text, width_, widths_),
              false};
    for (const bidi::VisualLine& l : laid.layout.lines) {
      if (&l != &laid.layout.lines.front()) after.push_back(U'\n');
      after += l.shown;
    }
    fresh.push_back(std::move(laid));
    ++j;
  }
  // The run replaced in Tk at once.
  const int first_line = par_line_[i];
  pending_ -= j - i;
  replace_pars(i, j - i, std::move(fresh));
  if (multi_) send_lines(first_line, before, after);
  return j;
}

void Field::layout_some() {
  if (pending_ == 0) return;
  // The paragraphs in view first, then from the start.
  std::size_t from = 0;
  Place top;
  if (multi_ &&
      place_of_tk_line(parse_index(w_.call({"index", "@0,0"})).first, top)) {
    from = static_cast<std::size_t>(top.par);
  }
  std::size_t budget = kLayoutChunk;
  for (int pass = 0; pass < 2 && budget > 0 && pending_ > 0; ++pass) {
    std::size_t i = pass == 0 ? from : 0;
    while (i < pars_.size() && budget > 0 && pending_ > 0) {
      if (!pars_[i].pending) {
        ++i;
        continue;
      }
      const std::size_t j = lay_out_run(i, budget);
      budget -= j - i;
      i = j;
    }
  }
  // The caret's paragraph never waits (render), and Tk's insert mark
  // moves with the lines before it; the selection's pieces and the tab
  // lines laid out just now are new.
  show_tabs();
  if (selection_shown_) show_selection();
  layout_later();
}

void Field::replace_pars(std::size_t at, std::size_t count,
                         std::vector<Para> fresh) {
  const std::size_t n = fresh.size();
  const auto pos = [](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
  // Assigned in place where the count stays: typing in a paragraph
  // moves none of the others.
  const std::size_t same = std::min(count, n);
  std::move(fresh.begin(), fresh.begin() + pos(same), pars_.begin() + pos(at));
  if (n > count) {
    pars_.insert(pars_.begin() + pos(at + count),
                 std::make_move_iterator(fresh.begin() + pos(same)),
                 std::make_move_iterator(fresh.end()));
    par_start_.insert(par_start_.begin() + pos(at + count), n - count, 0);
    par_line_.insert(par_line_.begin() + pos(at + count), n - count, 0);
  } else if (n < count) {
    pars_.erase(pars_.begin() + pos(at + n), pars_.begin() + pos(at + count));
    par_start_.erase(par_start_.begin() + pos(at + n),
                     par_start_.begin() + pos(at + count));
    par_line_.erase(par_line_.begin() + pos(at + n),
                    par_line_.begin() + pos(at + count));
  }
  // The new paragraphs follow the ones before them; those after them
  // all move by the same amount.
  int start = 0, line = 1;
  if (at > 0) {
    start =
        par_start_[at - 1] + static_cast<int>(pars_[at - 1].text.size()) + 1;
    line =
        par_line_[at - 1] + static_cast<int>(pars_[at - 1].layout.lines.size());
  }
  for (std::size_t i = at; i < at + n; ++i) {
    par_start_[i] = start;
    par_line_[i] = line;
    start += static_cast<int>(pars_[i].text.size()) + 1;
    line += static_cast<int>(pars_[i].layout.lines.size());
  }
  if (at + n < pars_.size()) {
    const int by_chars = start - par_start_[at + n];
    const int by_lines = line - par_line_[at + n];
    for (std::size_t i = at + n; i < pars_.size(); ++i) {
      par_start_[i] += by_chars;
      par_line_[i] += by_lines;
    }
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

Caret Field::caret_at_point(int x, int y) const {
  Place pl;
  int units = 0;
  std::string idx;
  if (multi_) {
    idx = w_.call({"index", "@" + std::to_string(x) + "," + std::to_string(y)});
    auto [line, u] = parse_index(idx);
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
  const int units = multi_ ? parse_index(idx).second : int_of(idx);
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
  const std::u32string& t = model_.text();
  const int at = caret_at_point(x, y).pos;
  int from = at, to = at;
  while (from > 0 && t[static_cast<std::size_t>(from - 1)] != U'\n') --from;
  while (to < static_cast<int>(t.size()) &&
         t[static_cast<std::size_t>(to)] != U'\n') {
    ++to;
  }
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
  layout_later();
  show_tabs(/*anew=*/true);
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

void Field::show_tabs(bool anew) {
  if (!multi_) return;
  // Tk draws a tab as a tab only in a left-justified line (elsewhere as
  // a missing glyph): a line holding one is laid out left-justified from
  // the margin that puts its end where right justification would, with
  // its tab stops given one by one, measured from the paragraph's start
  // side every eight digits' width as Tk's default stops are.
  std::vector<TabLine> now;
  if (model_.text().find(U'\t') != std::u32string::npos) {
    const int stop = 8 * widths_.shown(U"0");
    const int area = std::max(wrap_width() + 2, 0);
    // Lines shown before are not measured again.
    std::unordered_map<std::u32string, const TabLine*> known;
    if (!anew) {
      for (const TabLine& t : tab_lines_) known.emplace(t.shown, &t);
    }
    int tk_line = 1;
    for (const Para& p : pars_) {
      for (const bidi::VisualLine& l : p.layout.lines) {
        if (l.shown.find(U'\t') != std::u32string::npos) {
          auto it = known.find(l.shown);
          now.push_back(it != known.end()
                            ? *it->second
                            : tab_line(l.shown, p.layout.rtl, stop, area));
          now.back().tk_line = tk_line;
          now.back().shown = l.shown;
        }
        ++tk_line;
      }
    }
  }
  // Only the lines that changed are tagged anew.
  for (std::size_t i = 0; i < std::max(now.size(), tab_lines_.size()); ++i) {
    const bool had = i < tab_lines_.size(), has = i < now.size();
    if (!anew && had && has && tab_lines_[i] == now[i]) continue;
    const std::string tag = "qvtab" + std::to_string(i);
    if (had) w_.call({"tag", "remove", tag, "1.0", "end"});
    if (!has) continue;
    w_.call({"tag", "configure", tag, "-justify", "left", "-lmargin1",
             now[i].margin, "-tabs", Value(now[i].stops), "-tabstyle",
             "tabular"});
    w_.call({"tag", "add", tag, tk_index(now[i].tk_line, 0),
             std::to_string(now[i].tk_line) + ".end"});
  }
  tab_lines_ = std::move(now);
}

Field::TabLine Field::tab_line(const std::u32string& shown, bool rtl, int stop,
                               int area) const {
  std::vector<int> widths;  // of the pieces between tabs, left to right
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = shown.find(U'\t', from);
    const std::u32string piece = shown.substr(
        from, tab == std::u32string::npos ? std::u32string::npos : tab - from);
    widths.push_back(piece.empty() ? 0 : widths_.shown(piece));
    if (tab == std::u32string::npos) break;
    from = tab + 1;
  }
  const std::size_t tabs = widths.size() - 1;
  std::vector<int> gaps(tabs);
  auto next_stop = [stop](int x) { return (x / std::max(stop, 1) + 1) * stop; };
  int used = rtl ? widths.back() : widths.front();
  for (std::size_t k = 0; k < tabs; ++k) {
    const std::size_t i = rtl ? tabs - 1 - k : k;
    gaps[i] = next_stop(used) - used;
    used += gaps[i] + widths[rtl ? i : i + 1];
  }
  TabLine t;
  t.margin = std::max(area - used, 0);
  int x = t.margin + widths.front();
  for (std::size_t i = 0; i < tabs; ++i) {
    x += gaps[i];
    t.stops.push_back(std::to_string(x));
    x += widths[i + 1];
  }
  return t;
}

void Field::move_word(bool rightwards, bool extend) {
  const Spot spot = caret_spot();
  const bidi::VisualLine& line = *spot.line;
  const int n = static_cast<int>(line.shown.size());
  if (rightwards ? spot.slot >= n : spot.slot <= 0) {
    move_horizontally(rightwards, extend);  // on to the next line
    return;
  }
  const std::u32string& text = model_.text();
  auto kind = [&](int k) {
    const int i = line.logical_of[static_cast<std::size_t>(k)];
    return char_kind(text[static_cast<std::size_t>(spot.place.offset + i)]);
  };
  auto rtl = [&](int k) {
    return line.rtl_at(line.logical_of[static_cast<std::size_t>(k)]);
  };
  auto one_word = [&](int a, int b) {
    return kind(a) != 0 && kind(a) == kind(b) && rtl(a) == rtl(b);
  };
  // A word starts on its reading side: the right edge of a right-to-left
  // word, the left edge of a left-to-right one. Moving either way on
  // screen stops at the next such edge, as Windows' edit control does.
  auto rtl_start = [&](int k) {
    return k > 0 && k < n && kind(k - 1) != 0 && rtl(k - 1) &&
           !one_word(k - 1, k);
  };
  auto ltr_start = [&](int k) {
    return k > 0 && k < n && kind(k) != 0 && !rtl(k) && !one_word(k - 1, k);
  };
  int k = spot.slot;
  do {
    k += rightwards ? 1 : -1;
  } while (k > 0 && k < n && !rtl_start(k) && !ltr_start(k));
  // The caret belongs to the word it stands at.
  Caret to = caret_at(line, k, k >= n || rtl_start(k));
  to.pos += spot.place.offset;
  model_.move_to(to, extend);
}

void Field::move_paragraph(bool down, bool extend) {
  const std::u32string& t = model_.text();
  const int n = static_cast<int>(t.size());
  int p = model_.caret().pos;
  auto at = [&](int k) { return t[static_cast<std::size_t>(k)]; };
  if (down) {
    while (p < n && at(p) != U'\n') ++p;
    if (p < n) ++p;
  } else {
    // From a paragraph's start, the start of the one before.
    if (p > 0 && at(p - 1) == U'\n') --p;
    while (p > 0 && at(p - 1) != U'\n') --p;
  }
  model_.move_to(Caret{p, p == n && p > 0}, extend);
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

std::pair<int, int> Field::layer_caret() const {
  const Spot spot = caret_spot();
  return {multi_ ? spot.place.tk_line + spot.place.line : 1,
          tk_units(spot.line->shown, spot.slot)};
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
