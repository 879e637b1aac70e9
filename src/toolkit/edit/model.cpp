#include "toolkit/edit/model.h"

#include <algorithm>

#include "toolkit/bidi/clusters.h"
#include "toolkit/bidi/visual_line.h"

namespace tk::edit {
namespace {

constexpr std::size_t kMaxSteps = 1000;

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n'; }

// Letters, digits and marks make words; everything else that is not a
// space stands in runs of its own.
bool is_word_char(char32_t c) {
  if (c < 0x80) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') ||
           (c >= U'A' && c <= U'Z') || c == U'_';
  }
  // Latin-1 signs (but its letters and superscript digits), general
  // punctuation (but the joiners, which sit inside words), and Arabic
  // punctuation: the comma, semicolon, question mark, percent and
  // separators, and the full stop.
  if (c >= 0x00A0 && c <= 0x00BF) {
    return c == 0x00AA || c == 0x00B2 || c == 0x00B3 || c == 0x00B5 ||
           c == 0x00B9 || c == 0x00BA;
  }
  if (c == 0x00D7 || c == 0x00F7) return false;
  if (c >= 0x2000 && c <= 0x206F) return c == 0x200C || c == 0x200D;
  if (c == 0x060C || c == 0x061B || c == 0x061F || c == 0x06D4) return false;
  return !(c >= 0x066A && c <= 0x066D);
}

// The clusters (toolkit/bidi/clusters.h) that the editing keys take whole. A
// line break ends one.
int next_cluster(std::u32string_view s, int k) {  // k a boundary
  return static_cast<int>(bidi::cluster_end(s, static_cast<std::size_t>(k)));
}

// The start and the end of the cluster that holds s[k], from k alone.
int cluster_start(std::u32string_view s, int k) {
  while (k > 0 && bidi::joins_previous(s, static_cast<std::size_t>(k))) --k;
  return k;
}

int cluster_stop(std::u32string_view s, int k) {
  const int n = static_cast<int>(s.size());
  ++k;
  while (k < n && bidi::joins_previous(s, static_cast<std::size_t>(k))) ++k;
  return k;
}

// A cluster boundary before what a run of space clusters (spaces and the
// marks that join them) or of word clusters (no spaces) can hold back
// from k, and never before the line k is on: the start of the word
// cluster before the spaces, or the space before the word.
int run_floor(std::u32string_view s, int k, bool spaces) {
  auto at = [&](int j) { return s[static_cast<std::size_t>(j)]; };
  if (spaces) {
    while (k > 0 && at(k - 1) != U'\n' &&
           (is_space(at(k - 1)) ||
            bidi::joins_previous(s, static_cast<std::size_t>(k - 1)))) {
      --k;
    }
  } else {
    while (k > 0 && !is_space(at(k - 1))) --k;
  }
  return k > 0 && at(k - 1) != U'\n' ? k - 1 : k;
}

}  // namespace

int char_kind(char32_t c) {
  if (is_space(c)) return 0;
  if (bidi::is_mark(c)) return 1;
  return is_word_char(c) ? 1 : 2;
}

int cluster_kind(std::u32string_view text, int i) {
  return char_kind(text[static_cast<std::size_t>(cluster_start(text, i))]);
}

int Model::word_start_before(int pos) const {
  const int n = static_cast<int>(text_.size());
  const int i = std::clamp(pos, 0, n);
  auto at = [&](int k) { return text_[static_cast<std::size_t>(k)]; };
  if (i > 0 && at(i - 1) == U'\n') return i - 1;
  // The clusters are walked forward from a boundary before the spaces and
  // the word: where a cluster starts is known only from before it.
  const int from = run_floor(text_, run_floor(text_, i, true), false);
  int word = from;  // the start of the last word before i
  int kind = 0;     // of the cluster before
  for (int k = from; k < i; k = next_cluster(text_, k)) {
    const int kk = char_kind(at(k));
    if (kk != 0 && kk != kind) word = k;
    kind = kk;
  }
  return word;
}

int Model::word_end_after(int pos) const {
  const int n = static_cast<int>(text_.size());
  int i = std::clamp(pos, 0, n);
  auto at = [&](int k) { return text_[static_cast<std::size_t>(k)]; };
  if (i == n) return n;
  if (at(i) == U'\n') return i + 1;
  // The cluster at i (whole, should i be inside it), then the rest of its
  // word, then the spaces.
  const int kind = cluster_kind(text_, i);
  i = cluster_stop(text_, i);
  if (kind != 0) {
    while (i < n && char_kind(at(i)) == kind) i = next_cluster(text_, i);
  }
  while (i < n && at(i) != U'\n' && char_kind(at(i)) == 0) {
    i = next_cluster(text_, i);
  }
  return i;
}

bool Model::delete_word_back() {
  if (has_selection()) return erase_selection();
  const int from = word_start_before(caret_.pos);
  return replace(from, caret_.pos, U"", Kind::other, Caret{from, from > 0});
}

bool Model::delete_word_forward() {
  if (has_selection()) return erase_selection();
  return replace(caret_.pos, word_end_after(caret_.pos), U"", Kind::other,
                 caret_);
}

std::pair<int, int> Model::selection() const {
  return {std::min(anchor_, caret_.pos), std::max(anchor_, caret_.pos)};
}

std::u32string Model::selected_text() const {
  auto [from, to] = selection();
  return text_.substr(static_cast<std::size_t>(from),
                      static_cast<std::size_t>(to - from));
}

void Model::set_text(std::u32string text) {
  changed(0, static_cast<int>(text_.size()), static_cast<int>(text.size()));
  text_ = std::move(text);
  caret_ = Caret{static_cast<int>(text_.size()), true};
  anchor_ = caret_.pos;
  forget_history();
}

void Model::forget_history() {
  undo_.clear();
  redo_.clear();
  history_bytes_ = 0;
}

std::size_t Model::bytes_of(const Step& s) {
  return sizeof(Step) +
         (s.removed.size() + s.inserted.size()) * sizeof(char32_t);
}

void Model::changed(int from, int removed, int inserted) {
  if (!change_.changed) {
    change_ = Change{true, from, removed, inserted};
    return;
  }
  // Both stretches in today's positions: their hull, whose end is taken
  // back to the text as it was by what the first one grew.
  Change& c = change_;
  const int grown = c.inserted - c.removed;
  const int start = std::min(c.from, from);
  const int end = std::max(c.from + c.inserted, from + removed);
  c.from = start;
  c.removed = end - grown - start;
  c.inserted = end + (inserted - removed) - start;
}

Model::Change Model::take_change() {
  Change c = change_;
  change_ = Change{};
  return c;
}

void Model::move_to(Caret c, bool extend) {
  c.pos = std::clamp(c.pos, 0, static_cast<int>(text_.size()));
  caret_ = c;
  if (!extend) anchor_ = c.pos;
}

void Model::select(int from, int to) {
  const int n = static_cast<int>(text_.size());
  anchor_ = std::clamp(from, 0, n);
  caret_ = Caret{std::clamp(to, 0, n), to > from};
}

std::pair<int, int> Model::word_at(int pos) const {
  const int n = static_cast<int>(text_.size());
  if (n == 0) return {0, 0};
  int i = std::clamp(pos, 0, n - 1);
  auto at = [&](int k) { return text_[static_cast<std::size_t>(k)]; };
  // A click past a line's end lands on the newline: take the word before.
  if (at(i) == U'\n' && i > 0) --i;
  if (at(i) == U'\n') return {i, i + 1};
  const int a = cluster_start(text_, i);
  const int kind = char_kind(at(a));
  int from = a;
  bool in_run = false;
  for (int k = run_floor(text_, a, kind == 0); k < a;
       k = next_cluster(text_, k)) {
    const bool same = char_kind(at(k)) == kind;
    if (same && !in_run) from = k;
    in_run = same;
  }
  if (!in_run) from = a;
  int to = cluster_stop(text_, i);
  while (to < n && at(to) != U'\n' && char_kind(at(to)) == kind) {
    to = next_cluster(text_, to);
  }
  return {from, to};
}

bool Model::replace(int from, int to, const std::u32string& s, Kind kind,
                    Caret after) {
  if (from == to && s.empty()) return false;
  Step step{from,
            text_.substr(static_cast<std::size_t>(from),
                         static_cast<std::size_t>(to - from)),
            s,
            caret_,
            anchor_,
            after,
            kind};
  text_.replace(static_cast<std::size_t>(from),
                static_cast<std::size_t>(to - from), s);
  changed(from, to - from, static_cast<int>(s.size()));
  caret_ = after;
  anchor_ = after.pos;
  for (const Step& r : redo_) history_bytes_ -= bytes_of(r);
  redo_.clear();
  if (!undo_.empty()) {
    Step& last = undo_.back();
    // One word typed is one step: a letter joins the letters just typed
    // before it; a space ends the word it follows.
    const bool word_goes_on =
        s.size() == 1 && !last.inserted.empty() &&
        !(is_space(s[0]) && !is_space(last.inserted.back()));
    if (kind == Kind::typing && last.kind == Kind::typing &&
        step.removed.empty() &&
        last.pos + static_cast<int>(last.inserted.size()) == from &&
        word_goes_on) {
      last.inserted += s;
      last.caret_after = after;
      history_bytes_ += s.size() * sizeof(char32_t);
      return true;
    }
    if (kind == Kind::erasing_back && last.kind == Kind::erasing_back &&
        last.inserted.empty() && to == last.pos) {
      last.removed = step.removed + last.removed;
      last.pos = from;
      last.caret_after = after;
      history_bytes_ += step.removed.size() * sizeof(char32_t);
      return true;
    }
  }
  history_bytes_ += bytes_of(step);
  undo_.push_back(std::move(step));
  // Past either bound the oldest steps go; the newest always stays.
  while (undo_.size() > 1 &&
         (undo_.size() > kMaxSteps || history_bytes_ > kHistoryBytes)) {
    history_bytes_ -= bytes_of(undo_.front());
    undo_.pop_front();
  }
  return true;
}

bool Model::type(const std::u32string& s) {
  auto [from, to] = selection();
  return replace(from, to, s, from == to ? Kind::typing : Kind::other,
                 Caret{from + static_cast<int>(s.size()), true});
}

bool Model::insert(const std::u32string& s) {
  auto [from, to] = selection();
  return replace(from, to, s, Kind::other,
                 Caret{from + static_cast<int>(s.size()), true});
}

bool Model::erase_selection() {
  auto [from, to] = selection();
  return replace(from, to, U"", Kind::other, Caret{from, from > 0});
}

bool Model::backspace() {
  if (has_selection()) return erase_selection();
  const int pos = caret_.pos;
  if (pos == 0) return false;
  // An emoji goes whole; a letter's marks go one by one.
  const int a = cluster_start(text_, pos - 1);
  const int b = cluster_stop(text_, pos - 1);
  const std::u32string_view cluster = std::u32string_view(text_).substr(
      static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
  const int from = bidi::is_emoji(cluster) ? a : pos - 1;
  return replace(from, pos, U"", Kind::erasing_back, Caret{from, from > 0});
}

bool Model::delete_forward() {
  if (has_selection()) return erase_selection();
  const int pos = caret_.pos;
  if (pos >= static_cast<int>(text_.size())) return false;
  return replace(pos, cluster_stop(text_, pos), U"", Kind::other, caret_);
}

void Model::apply(const Step& s, bool forward) {
  const std::u32string& from = forward ? s.removed : s.inserted;
  const std::u32string& to = forward ? s.inserted : s.removed;
  text_.replace(static_cast<std::size_t>(s.pos), from.size(), to);
  changed(s.pos, static_cast<int>(from.size()), static_cast<int>(to.size()));
  if (forward) {
    caret_ = s.caret_after;
    anchor_ = s.caret_after.pos;
  } else {
    caret_ = s.caret_before;
    anchor_ = s.anchor_before;
  }
}

bool Model::replay(std::deque<Step>& from, std::deque<Step>& to, bool forward) {
  if (from.empty()) return false;
  Step s = std::move(from.back());
  from.pop_back();
  apply(s, forward);
  to.push_back(std::move(s));
  return true;
}

bool Model::undo() { return replay(undo_, redo_, false); }
bool Model::redo() { return replay(redo_, undo_, true); }

}  // namespace tk::edit
