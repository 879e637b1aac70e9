// The paragraphs behind the shown lines: which an edit touched, their
// layout and their lines in Tk, and a large change laid out from timers.
#include <algorithm>
#include <numeric>

#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit/field_internal.h"
#include "toolkit/interp.h"

namespace tk::edit {
namespace {

// A change of more paragraphs than this lays out those near the caret
// at once and the others in chunks of kLayoutChunk.
constexpr std::size_t kEagerParagraphs = 400;
constexpr std::size_t kNearCaret = 100;
constexpr std::size_t kLayoutChunk = 400;
// A paragraph this long keeps its analysis, so that a key in it lays out
// only the lines around itself (relayout_paragraph).
constexpr std::size_t kKeepAnalysis = 2048;

ParagraphLayout laid_out(const std::u32string& text, int width,
                         WidthCache& widths) {
  return layout_paragraph(text, width, widths, text.size() >= kKeepAnalysis);
}

bool has_tab(std::u32string_view s) {
  return s.find(U'\t') != std::u32string_view::npos;
}

std::u32string joined_lines(const bidi::VisualLine* from,
                            const bidi::VisualLine* to) {
  std::u32string out;
  for (const bidi::VisualLine* l = from; l != to; ++l) {
    if (l != from) out.push_back(U'\n');
    out += l->shown;
  }
  return out;
}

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

}  // namespace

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
    if (b == a + 1 && edit_in_paragraph(a, change)) return;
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
      if (it != from) out.push_back(U'\n');
      const std::vector<bidi::VisualLine>& lines = it->layout.lines;
      out += joined_lines(lines.data(), lines.data() + lines.size());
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
    middle.push_back(Para{std::move(texts[i]), {}, false, {}, false});
    Para& par = middle.back();
    if ((i < near_from || i >= near_to) && !par.text.empty()) {
      par.layout = placeholder(par.text);
      par.pending = true;
      ++pending_;
    } else {
      par.layout = laid_out(par.text, width_, widths_);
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

bool Field::edit_in_paragraph(std::size_t i, const Model::Change& change) {
  Para& par = pars_[i];
  const std::u32string& text = model_.text();
  const int from = change.from - par_start_[i];
  const int old_size = static_cast<int>(par.text.size());
  if (!multi_ || par.pending || !par.layout.kept() || from < 0 ||
      from + change.removed > old_size ||
      change.from + change.inserted > static_cast<int>(text.size())) {
    return false;
  }
  const std::u32string_view inserted = std::u32string_view(text).substr(
      static_cast<std::size_t>(change.from),
      static_cast<std::size_t>(change.inserted));
  if (inserted.find(U'\n') != std::u32string_view::npos) return false;
  const std::u32string_view removed = std::u32string_view(par.text).substr(
      static_cast<std::size_t>(from), static_cast<std::size_t>(change.removed));
  const bool tabs_touched = has_tab(removed) || has_tab(inserted);
  if (tabs_touched) tab_pars_ -= has_tab(par.text);
  par.text.replace(static_cast<std::size_t>(from),
                   static_cast<std::size_t>(change.removed), inserted);
  if (tabs_touched) tab_pars_ += has_tab(par.text);
  // Its tab lines are looked at again (show_tabs).
  if (tabs_touched || !par.tabs.empty() || !par.tabs_shown) {
    for (TabLine& t : par.tabs) stale_tabs_.push_back(std::move(t));
    par.tabs.clear();
    par.tabs_shown = false;
    tabs_changed_ = true;
  }
  LinesChanged lines;
  relayout_paragraph(par.layout, par.text, from, change.removed,
                     change.inserted, width_, widths_, lines);
  const int by_chars = change.inserted - change.removed;
  const int by_lines = lines.new_end - lines.old_end;
  for (std::size_t k = i + 1; k < pars_.size(); ++k) {
    par_start_[k] += by_chars;
    par_line_[k] += by_lines;
  }
  const std::u32string before =
      joined_lines(lines.old.data(), lines.old.data() + lines.old.size());
  const bidi::VisualLine* now = par.layout.lines.data();
  const std::u32string after =
      joined_lines(now + lines.first, now + lines.new_end);
  send_lines(par_line_[i] + lines.first, before, after);
  return true;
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
    Para laid{pars_[j].text,
              laid_out(pars_[j].text, width_, widths_),
              false,
              {},
              false};
    const std::vector<bidi::VisualLine>& lines = laid.layout.lines;
    after += joined_lines(lines.data(), lines.data() + lines.size());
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
      place_of_tk_line(parse_tk_index(w_.call({"index", "@0,0"})).first, top)) {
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
  for (std::size_t i = at; i < at + count; ++i) {
    tab_pars_ -= has_tab(pars_[i].text);
    for (TabLine& t : pars_[i].tabs) stale_tabs_.push_back(std::move(t));
  }
  tabs_changed_ = true;
  for (const Para& p : fresh) tab_pars_ += has_tab(p.text);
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

}  // namespace tk::edit
