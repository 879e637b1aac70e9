#include "toolkit/edit/model.h"

#include <algorithm>

#include "toolkit/edit/visual_line.h"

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

}  // namespace

int char_kind(char32_t c) {
  if (is_space(c)) return 0;
  if (bidi::is_mark(c)) return 1;
  return is_word_char(c) ? 1 : 2;
}

int Model::word_start_before(int pos) const {
  int i = std::clamp(pos, 0, static_cast<int>(text_.size()));
  auto at = [&](int k) { return text_[static_cast<std::size_t>(k)]; };
  if (i > 0 && at(i - 1) == U'\n') return i - 1;
  while (i > 0 && at(i - 1) != U'\n' && char_kind(at(i - 1)) == 0) --i;
  if (i == 0 || at(i - 1) == U'\n') return i;
  const int kind = char_kind(at(i - 1));
  while (i > 0 && char_kind(at(i - 1)) == kind) --i;
  return i;
}

int Model::word_end_after(int pos) const {
  const int n = static_cast<int>(text_.size());
  int i = std::clamp(pos, 0, n);
  auto at = [&](int k) { return text_[static_cast<std::size_t>(k)]; };
  if (i < n && at(i) == U'\n') return i + 1;
  if (i < n && char_kind(at(i)) != 0) {
    const int kind = char_kind(at(i));
    while (i < n && char_kind(at(i)) == kind) ++i;
  }
  while (i < n && at(i) != U'\n' && char_kind(at(i)) == 0) ++i;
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
  // A click past a line's end lands on the newline: take the word before.
  if (text_[static_cast<std::size_t>(i)] == U'\n' && i > 0) --i;
  const int kind = char_kind(text_[static_cast<std::size_t>(i)]);
  int from = i, to = i + 1;
  while (from > 0 && text_[static_cast<std::size_t>(from - 1)] != U'\n' &&
         char_kind(text_[static_cast<std::size_t>(from - 1)]) == kind) {
    --from;
  }
  while (to < n && text_[static_cast<std::size_t>(to)] != U'\n' &&
         char_kind(text_[static_cast<std::size_t>(to)]) == kind) {
    ++to;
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
  return replace(pos - 1, pos, U"", Kind::erasing_back,
                 Caret{pos - 1, pos > 1});
}

bool Model::delete_forward() {
  if (has_selection()) return erase_selection();
  const int pos = caret_.pos;
  const int n = static_cast<int>(text_.size());
  if (pos >= n) return false;
  int end = pos + 1;
  while (end < n && bidi::is_mark(text_[static_cast<std::size_t>(end)])) ++end;
  return replace(pos, end, U"", Kind::other, caret_);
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
