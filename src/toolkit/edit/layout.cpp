#include "toolkit/edit/layout.h"

#include <algorithm>

#include "toolkit/edit/clusters.h"

namespace tk::edit {
namespace {

using bidi::VisualLine;

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

int size(const std::u32string& s) { return static_cast<int>(s.size()); }

// The shown extent [a, b) of the cluster (clusters.h) at slot k.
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
// order.
class Breaker {
 public:
  Breaker(const bidi::Paragraph& p, int width, WidthCache& widths,
          std::vector<VisualLine>& lines)
      : p_(p), width_(width), widths_(widths), lines_(lines) {}

  int line_start() const { return line_start_; }

  // Ends the line before logical `at`.
  void break_at(int at) {
    lines_.push_back(bidi::visual_line(p_, line_start_, at));
    line_start_ = at;
  }

  // The width of [from, to) alone (a word, or the spaces after one). A
  // long one is not measured whole: its clusters are added up to just
  // past the line's width (it is cut then anyway); if it fits, one
  // measure of it as shown.
  int width_of(int from, int to) {
    if (to - from <= static_cast<int>(WidthCache::kLongestWord)) {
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
    return widths_.shown(bidi::visual_line(p_, from, to).shown);
  }

  // Cuts the word [from, to), which starts a line, into lines no wider
  // than the width (at least one cluster each, never cut inside one): clusters
  // are added while they fit, then the line is measured once as shown; only a
  // measure that does not add up (it found the line too wide) makes a search
  // among that line's clusters. Gives the width of the word's last piece, which
  // stays on the current line for the words after it.
  int split_word(int from, int to, int word_width) {
    const int word_start = from;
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
      if (k >= to && from == word_start && ends_.size() == 1) {
        return word_width;  // one cluster wider than the line: left whole
      }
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
      lines_.push_back(std::move(line));
      line_start_ = k;
      from = k;
    }
    return 0;
  }

 private:
  // The end of the cluster (clusters.h) starting at k, with both letters
  // of a ligature.
  int cluster_end(int k, int to) const {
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
  int line_start_ = 0;
  std::vector<int> ends_;  // of the clusters on the line being cut
  std::u32string shown_;   // one cluster as shown
};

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
                                 WidthCache& widths) {
  bidi::Paragraph p = bidi::analyse(paragraph);
  const int n = size(p.text);
  ParagraphLayout out;
  out.rtl = p.rtl;
  Breaker lines(p, width, widths, out.lines);
  if (width > 0 && n > 0) {
    int used = 0;  // words and inner spaces on the current line
    int i = 0;
    while (i < n) {
      int w = i;
      while (w < n && !is_space(p.text[static_cast<std::size_t>(w)])) ++w;
      int e = w;
      while (e < n && is_space(p.text[static_cast<std::size_t>(e)])) ++e;
      const int word_w = w > i ? lines.width_of(i, w) : 0;
      int spaces_before = 0;
      if (i > lines.line_start()) {
        // The spaces that ended the previous word now sit inside the line.
        int s = i;
        while (s > lines.line_start() &&
               is_space(p.text[static_cast<std::size_t>(s - 1)]))
          --s;
        spaces_before = lines.width_of(s, i);
      }
      if (i > lines.line_start() && used + spaces_before + word_w > width) {
        lines.break_at(i);
        used = 0;
        spaces_before = 0;
      }
      if (i == lines.line_start() && word_w > width) {
        used = lines.split_word(i, w, word_w);
      } else {
        used += spaces_before + word_w;
      }
      i = e;
    }
  }
  out.lines.push_back(bidi::visual_line(p, lines.line_start(), n));
  return out;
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
