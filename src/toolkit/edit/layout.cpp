#include "toolkit/edit/layout.h"

#include <algorithm>
#include <functional>

#include "toolkit/bidi/clusters.h"

namespace tk::edit {
namespace {

using bidi::VisualLine;

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

int size(const std::u32string& s) { return static_cast<int>(s.size()); }

// The shown extent [a, b) of the cluster (toolkit/bidi/clusters.h) at slot k.
std::pair<int, int> cluster(const VisualLine& line, int k) {
  const int n = size(line.shown);
  int a = k;
  while (a > 0 && bidi::joins_previous(line.shown, static_cast<std::size_t>(a)))
    --a;
  int b = a + 1;
  while (b < n && bidi::joins_previous(line.shown, static_cast<std::size_t>(b)))
    ++b;
  return {a, b};
}

// The last logical code point drawn by shown character k (a ligature
// draws two).
int last_logical(const VisualLine& line, int k) {
  int i = line.logical_of[static_cast<std::size_t>(k)];
  while (i + 1 < line.end &&
         line.slot_of[static_cast<std::size_t>(i + 1 - line.start)] == k) {
    ++i;
  }
  return i;
}

// The caret on the left or right edge of the cluster [a, b).
Caret edge(const VisualLine& line, int a, int b, bool right_edge) {
  const int base = line.logical_of[static_cast<std::size_t>(a)];
  const bool rtl = line.rtl_at(base);
  // The leading edge is before the cluster in logical order, the trailing
  // one after it.
  if (right_edge != rtl) return Caret{last_logical(line, b - 1) + 1, true};
  return Caret{base, false};
}

constexpr char32_t kFiller = 0xFEFF;  // where a ligature's 2nd letter was

// Lines of one paragraph as they are broken, left to right in logical
// order. Each decision notes how far into the paragraph it read (`reach`),
// so that breaking can resume at a line start after an edit
// (relayout_paragraph); `stop`, when set, is asked at every line start
// whether breaking may end there.
class Breaker {
 public:
  Breaker(const bidi::Paragraph& p, int width, WidthCache& widths,
          std::vector<VisualLine>& lines, std::vector<int>& reach)
      : p_(p), width_(width), widths_(widths), lines_(lines), reach_(reach) {}

  std::function<bool(int line_start)> stop;
  bool stopped() const { return stopped_; }

  // Breaks from line start `s` (0, after a space, or a cut inside a word)
  // to the paragraph's end, or until `stop` says so; `read` is how far the
  // decisions before `s` read.
  void run(int s, int read) {
    const int n = size(p_.text);
    line_start_ = s;
    read_ = read;
    int i = s;
    int used = 0;  // words and inner spaces on the current line
    if (s > 0 && !is_space(p_.text[static_cast<std::size_t>(s - 1)])) {
      // Inside a word being cut: its pieces go on.
      const int w = word_end(s);
      used = split_word(s, w, 0, /*first_piece=*/false);
      if (stopped_) return;
      i = spaces_end(w);
      note(i + 1);
    }
    while (width_ > 0 && i < n) {
      const int w = word_end(i);
      const int e = spaces_end(w);
      // A long word notes what breaking it reads, a piece at a time.
      note(w - i > static_cast<int>(WidthCache::kLongestWord) ? i + 1 : e + 1);
      const int word_w = w > i ? width_of(i, w) : 0;
      int spaces_before = 0;
      if (i > line_start_) {
        // The spaces that ended the previous word now sit inside the line.
        int sp = i;
        while (sp > line_start_ &&
               is_space(p_.text[static_cast<std::size_t>(sp - 1)]))
          --sp;
        spaces_before = width_of(sp, i);
      }
      if (i > line_start_ && used + spaces_before + word_w > width_) {
        push(bidi::visual_line(p_, line_start_, i), i);
        if (stopped_) return;
        used = 0;
        spaces_before = 0;
      }
      if (i == line_start_ && word_w > width_) {
        used = split_word(i, w, word_w, /*first_piece=*/true);
        if (stopped_) return;
      } else {
        used += spaces_before + word_w;
      }
      note(e + 1);
      i = e;
    }
    lines_.push_back(bidi::visual_line(p_, line_start_, n));
  }

 private:
  int word_end(int i) const {
    const int n = size(p_.text);
    while (i < n && !is_space(p_.text[static_cast<std::size_t>(i)])) ++i;
    return i;
  }
  int spaces_end(int i) const {
    const int n = size(p_.text);
    while (i < n && is_space(p_.text[static_cast<std::size_t>(i)])) ++i;
    return i;
  }
  void note(int to) { read_ = std::max(read_, std::min(to, size(p_.text))); }

  // Ends the line before logical `at`, where the next one starts.
  void push(VisualLine line, int at) {
    lines_.push_back(std::move(line));
    reach_.push_back(read_);
    line_start_ = at;
    if (stop && stop(at)) stopped_ = true;
  }

  // The width of [from, to) alone (a word, or the spaces after one). A
  // long one is not measured whole: its clusters are added up to just
  // past the line's width (it is cut then anyway); if it fits, one
  // measure of it as shown.
  int width_of(int from, int to) {
    if (to - from <= static_cast<int>(WidthCache::kLongestWord)) {
      note(to);
      return widths_.word(std::u32string_view(p_.text).substr(
          static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
    }
    int sum = 0;
    for (int k = from; k < to && sum <= width_;) {
      const int e = cluster_end(k, to);
      sum += cluster_width(k, e);
      k = e;
    }
    if (sum > width_) return sum;
    note(to + 1);
    return widths_.shown(bidi::visual_line(p_, from, to).shown);
  }

  // Cuts the word [from, to), which starts a line, into lines no wider
  // than the width (at least one cluster each, never cut inside one): clusters
  // are added while they fit, then the line is measured once as shown; only a
  // measure that does not add up (it found the line too wide) makes a search
  // among that line's clusters. Gives the width of the word's last piece, which
  // stays on the current line for the words after it.
  int split_word(int from, int to, int word_width, bool first_piece) {
    while (from < to) {
      ends_.clear();
      int sum = 0;
      int k = from;
      while (k < to) {
        const int e = cluster_end(k, to);
        const int w = cluster_width(k, e);
        if (k > from && sum + w > width_) break;
        sum += w;
        ends_.push_back(e);
        k = e;
      }
      if (k >= to && first_piece && ends_.size() == 1) {
        return word_width;  // one cluster wider than the line: left whole
      }
      first_piece = false;
      VisualLine line = bidi::visual_line(p_, from, k);
      int measured = widths_.shown(line.shown);
      if (measured > width_ && ends_.size() > 1) {
        // The largest number of clusters that measures within the width.
        std::size_t lo = 0, hi = ends_.size() - 1;
        while (lo < hi) {
          const std::size_t mid = (lo + hi + 1) / 2;
          VisualLine piece = bidi::visual_line(p_, from, ends_[mid]);
          const int m = widths_.shown(piece.shown);
          if (m <= width_) {
            lo = mid;
          } else {
            hi = mid - 1;
          }
        }
        k = ends_[lo];
        line = bidi::visual_line(p_, from, k);
        measured = widths_.shown(line.shown);
      }
      if (k >= to) return measured;  // the last piece goes on
      push(std::move(line), k);
      if (stopped_) return 0;
      from = k;
    }
    return 0;
  }

  // The end of the cluster (toolkit/bidi/clusters.h) starting at k, with both
  // letters of a ligature; it reads one code point past it.
  int cluster_end(int k, int to) {
    const std::u32string& text = p_.text;
    const std::u32string_view word =
        std::u32string_view(text).substr(0, static_cast<std::size_t>(to));
    int e = k;
    for (;;) {
      e = static_cast<int>(
          bidi::cluster_end(word, static_cast<std::size_t>(e)));
      const auto last = static_cast<std::size_t>(e - 1);
      // Its glyph is drawn on the next letter.
      if (e < to && p_.shaped[last] == kFiller && text[last] != kFiller) {
        continue;
      }
      note(e + 1);
      return e;
    }
  }

  int cluster_width(int k, int e) {
    shown_.clear();
    for (int i = k; i < e; ++i) {
      const auto u = static_cast<std::size_t>(i);
      if (p_.shaped[u] == kFiller && p_.text[u] != kFiller) continue;
      shown_.push_back(p_.shaped[u]);
    }
    return widths_.cluster(shown_);
  }

  const bidi::Paragraph& p_;
  const int width_;
  WidthCache& widths_;
  std::vector<VisualLine>& lines_;
  std::vector<int>& reach_;
  int line_start_ = 0;
  int read_ = 0;  // how far the decisions so far read
  bool stopped_ = false;
  std::vector<int> ends_;  // of the clusters on the line being cut
  std::u32string shown_;   // one cluster as shown
};

// The code points of `now` whose levels or shapes may differ from those
// of `before` ([from, from + removed) replaced by `inserted` ones): from
// the first difference to the last, the inserted ones at least.
bidi::Reanalysed changed_span(const bidi::Paragraph& before,
                              const bidi::Paragraph& now, int from, int removed,
                              int inserted) {
  const int delta = inserted - removed;
  const int n = static_cast<int>(now.text.size());
  auto same = [&](int x, int old_x) {
    const auto a = static_cast<std::size_t>(x);
    const auto b = static_cast<std::size_t>(old_x);
    return now.levels[a] == before.levels[b] &&
           now.shaped[a] == before.shaped[b];
  };
  bidi::Reanalysed re{0, n};
  while (re.from < from && same(re.from, re.from)) ++re.from;
  while (re.to > from + inserted && same(re.to - 1, re.to - 1 - delta)) --re.to;
  return re;
}

// A line of the text before an edit, moved `by` code points.
void move_line(VisualLine& line, int by) {
  if (by == 0) return;
  line.start += by;
  line.end += by;
  for (int& i : line.logical_of) i += by;
  for (int& i : line.order) i += by;
}

}  // namespace

int WidthCache::word(std::u32string_view logical_word) {
  auto it = widths_.find(logical_word);
  if (it != widths_.end()) return it->second;
  auto old = older_.find(logical_word);
  if (old != older_.end()) {
    const int w = old->second;
    older_chars_ -= logical_word.size() + kEntryCost;
    auto node = older_.extract(old);
    keep(std::move(node.key()), w);
    return w;
  }
  std::u32string key(logical_word);
  // The right-to-left fallback only matters for neutrals, whose width
  // does not change with direction.
  const int w = measure_(bidi::visual(key));
  keep(std::move(key), w);
  return w;
}

void WidthCache::keep(std::u32string key, int width) {
  if (key.size() > kLongestWord) return;
  const std::size_t cost = key.size() + kEntryCost;
  if (widths_.size() >= kGeneration || chars_ + cost > kBudget) {
    older_ = std::move(widths_);
    older_chars_ = chars_;
    widths_ = {};
    chars_ = 0;
  }
  chars_ += cost;
  widths_.emplace(std::move(key), width);
}

int WidthCache::cluster(std::u32string_view shown_cluster) {
  constexpr std::size_t kLetters = 512;  // a power of two
  constexpr std::size_t kClusters = 256, kLongestCluster = 8;
  if (shown_cluster.size() == 1) {
    if (letters_.empty()) letters_.resize(kLetters);
    const char32_t c = shown_cluster[0];
    Letter& slot = letters_[c & (kLetters - 1)];
    if (slot.width < 0 || slot.c != c) {
      slot.c = c;
      slot.width = measure_(std::u32string(shown_cluster));
    }
    return slot.width;
  }
  std::u32string key(shown_cluster);
  if (key.size() > kLongestCluster) return measure_(key);
  auto it = clusters_.find(key);
  if (it != clusters_.end()) return it->second;
  if (clusters_.size() >= kClusters) clusters_.clear();
  const int w = measure_(key);
  clusters_.emplace(std::move(key), w);
  return w;
}

void WidthCache::clear() {
  widths_.clear();
  older_.clear();
  chars_ = older_chars_ = 0;
  letters_.clear();
  clusters_.clear();
}

ParagraphLayout layout_paragraph(std::u32string_view paragraph, int width,
                                 WidthCache& widths, bool keep) {
  ParagraphLayout out;
  out.analysis = bidi::analyse(paragraph);
  out.rtl = out.analysis.rtl;
  out.reach.push_back(0);
  Breaker(out.analysis, width, widths, out.lines, out.reach).run(0, 0);
  if (!keep) {
    out.analysis = {};
    out.reach.clear();
  }
  return out;
}

void relayout_paragraph(ParagraphLayout& layout, std::u32string_view paragraph,
                        int from, int removed, int inserted, int width,
                        WidthCache& widths, LinesChanged& changed) {
  bidi::Reanalysed re;
  const int old_lines = static_cast<int>(layout.lines.size());
  const bool kept =
      layout.kept() && layout.reach.size() == layout.lines.size() &&
      from >= 0 && removed >= 0 && inserted >= 0 &&
      from + removed <= static_cast<int>(layout.analysis.text.size()) &&
      static_cast<int>(paragraph.size()) ==
          static_cast<int>(layout.analysis.text.size()) - removed + inserted;
  if (kept && !bidi::reanalyse(layout.analysis, paragraph, from, removed,
                               inserted, /*fallback_rtl=*/true, re)) {
    // Analysed whole (bidi controls, brackets): what changed is found by
    // comparing, and breaking still works only around it.
    bidi::Paragraph whole = bidi::analyse(paragraph);
    if (whole.rtl == layout.analysis.rtl) {
      re = changed_span(layout.analysis, whole, from, removed, inserted);
      layout.analysis = std::move(whole);
    } else {
      layout.reach.clear();  // the direction of every line changed
    }
  }
  if (!layout.kept() || !kept) {
    changed.first = 0;
    changed.old_end = old_lines;
    changed.old = std::move(layout.lines);
    layout = layout_paragraph(paragraph, width, widths, /*keep=*/true);
    changed.new_end = static_cast<int>(layout.lines.size());
    return;
  }
  const int delta = inserted - removed;
  // The last line that every decision before it read only what stayed.
  auto r = std::upper_bound(layout.reach.begin(), layout.reach.end(), re.from);
  const auto first = static_cast<std::size_t>(
      std::max<std::ptrdiff_t>(r - layout.reach.begin() - 1, 0));
  std::vector<VisualLine> fresh;
  std::vector<int> fresh_reach;
  Breaker breaker(layout.analysis, width, widths, fresh, fresh_reach);
  std::size_t resume = layout.lines.size();  // old line breaking ends at
  breaker.stop = [&](int at) {
    // After the change, where an old line started in the same state: the
    // code point before the line is one that stayed, as is all after it.
    if (at <= re.to) return false;
    const int old_at = at - delta;
    auto it = std::lower_bound(
        layout.lines.begin() + static_cast<std::ptrdiff_t>(first) + 1,
        layout.lines.end(), old_at,
        [](const VisualLine& l, int s) { return l.start < s; });
    if (it == layout.lines.end() || it->start != old_at) return false;
    resume = static_cast<std::size_t>(it - layout.lines.begin());
    return true;
  };
  breaker.run(layout.lines[first].start, layout.reach[first]);
  // Lines [first, resume) are replaced by the fresh ones.
  const int read_at_resume = breaker.stopped() ? fresh_reach.back() : 0;
  if (breaker.stopped()) fresh_reach.pop_back();
  changed.first = static_cast<int>(first);
  changed.old_end = static_cast<int>(resume);
  changed.new_end = static_cast<int>(first + fresh.size());
  changed.old.assign(
      std::make_move_iterator(layout.lines.begin() +
                              static_cast<std::ptrdiff_t>(first)),
      std::make_move_iterator(layout.lines.begin() +
                              static_cast<std::ptrdiff_t>(resume)));
  for (std::size_t k = resume; k < layout.lines.size(); ++k) {
    move_line(layout.lines[k], delta);
    layout.reach[k] = k == resume
                          ? read_at_resume
                          : std::max(read_at_resume, layout.reach[k] + delta);
  }
  const auto at = [](std::size_t k) { return static_cast<std::ptrdiff_t>(k); };
  layout.lines.erase(layout.lines.begin() + at(first),
                     layout.lines.begin() + at(resume));
  layout.lines.insert(layout.lines.begin() + at(first),
                      std::make_move_iterator(fresh.begin()),
                      std::make_move_iterator(fresh.end()));
  // The fresh lines' reach: the first one's stays, breaking noted the rest.
  layout.reach.erase(layout.reach.begin() + at(first + 1),
                     layout.reach.begin() + at(resume));
  layout.reach.insert(layout.reach.begin() + at(first + 1), fresh_reach.begin(),
                      fresh_reach.end());
  layout.rtl = layout.analysis.rtl;
}

int line_of(const ParagraphLayout& layout, Caret c) {
  const int last = static_cast<int>(layout.lines.size()) - 1;
  for (int k = 0; k < last; ++k) {
    const VisualLine& l = layout.lines[static_cast<std::size_t>(k)];
    if (c.pos < l.end || (c.pos == l.end && c.after)) return k;
  }
  return last;
}

int slot_of(const VisualLine& line, Caret c) {
  const int n = size(line.shown);
  if (n == 0) return 0;
  bool after = c.after;
  if (c.pos <= line.start) after = false;
  if (c.pos >= line.end) after = true;
  if (after) {
    const int ch = std::clamp(c.pos - 1, line.start, line.end - 1);
    auto [a, b] =
        cluster(line, line.slot_of[static_cast<std::size_t>(ch - line.start)]);
    return line.rtl_at(ch) ? a : b;
  }
  const int ch = std::clamp(c.pos, line.start, line.end - 1);
  auto [a, b] =
      cluster(line, line.slot_of[static_cast<std::size_t>(ch - line.start)]);
  return line.rtl_at(ch) ? b : a;
}

Caret caret_at(const VisualLine& line, int slot, bool from_left) {
  const int n = size(line.shown);
  if (n == 0) return Caret{line.start, false};
  int k = std::clamp(slot, 0, n);
  if (k > 0 && k < n &&
      bidi::joins_previous(line.shown, static_cast<std::size_t>(k))) {
    k = from_left ? cluster(line, k).second : cluster(line, k).first;
  }
  if ((from_left && k > 0) || k == n) {
    auto [a, b] = cluster(line, k - 1);
    return edge(line, a, b, /*right_edge=*/true);
  }
  auto [a, b] = cluster(line, k);
  return edge(line, a, b, /*right_edge=*/false);
}

int step_slot(const VisualLine& line, int slot, bool rightwards) {
  const int n = size(line.shown);
  int k = slot + (rightwards ? 1 : -1);
  while (k > 0 && k < n &&
         bidi::joins_previous(line.shown, static_cast<std::size_t>(k))) {
    k += rightwards ? 1 : -1;
  }
  return k;
}

std::vector<std::pair<int, int>> shown_ranges(const VisualLine& line, int from,
                                              int to) {
  std::vector<bool> on(line.shown.size(), false);
  for (int i = std::max(from, line.start); i < std::min(to, line.end); ++i) {
    on[static_cast<std::size_t>(
        line.slot_of[static_cast<std::size_t>(i - line.start)])] = true;
  }
  std::vector<std::pair<int, int>> out;
  for (int k = 0; k < size(line.shown); ++k) {
    if (!on[static_cast<std::size_t>(k)]) continue;
    if (!out.empty() && out.back().second == k) {
      ++out.back().second;
    } else {
      out.emplace_back(k, k + 1);
    }
  }
  return out;
}

}  // namespace tk::edit
