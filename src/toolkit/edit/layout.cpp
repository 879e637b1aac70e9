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

// Cuts the word [from, to) of `p` into pieces no wider than `width` (at
// least one cluster each), by binary search on the measured prefix.
void split_word(const bidi::Paragraph& p, int from, int to, int width,
                WidthCache& widths, std::vector<int>& breaks) {
  while (from < to) {
    int lo = from + 1, hi = to;  // lo always fits (one code point at least)
    while (lo < hi) {
      int mid = (lo + hi + 1) / 2;
      std::u32string piece = p.text.substr(from, mid - from);
      if (widths.shown(bidi::visual(piece, p.rtl)) <= width) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    // Never leave a mark at the start of a line, apart from its letter.
    while (lo < to && bidi::is_mark(p.text[static_cast<std::size_t>(lo)])) ++lo;
    if (lo >= to) return;
    breaks.push_back(lo);
    from = lo;
  }
}

}  // namespace

int WidthCache::word(std::u32string_view logical_word) {
  std::u32string key(logical_word);
  auto it = widths_.find(key);
  if (it != widths_.end()) return it->second;
  auto old = older_.find(key);
  if (old != older_.end()) {
    const int w = old->second;
    older_.erase(old);
    keep(std::move(key), w);
    return w;
  }
  // The right-to-left fallback only matters for neutrals, whose width
  // does not change with direction.
  const int w = measure_(bidi::visual(key));
  keep(std::move(key), w);
  return w;
}

void WidthCache::keep(std::u32string key, int width) {
  if (widths_.size() >= kGeneration) {
    older_ = std::move(widths_);
    widths_ = {};
  }
  widths_.emplace(std::move(key), width);
}

ParagraphLayout layout_paragraph(std::u32string_view paragraph, int width,
                                 WidthCache& widths) {
  bidi::Paragraph p = bidi::analyse(paragraph);
  const int n = size(p.text);
  std::vector<int> breaks;  // logical starts of lines after the first
  if (width > 0 && n > 0) {
    int line_start = 0;
    int used = 0;  // words and inner spaces on the current line
    int i = 0;
    while (i < n) {
      int w = i;
      while (w < n && !is_space(p.text[static_cast<std::size_t>(w)])) ++w;
      int e = w;
      while (e < n && is_space(p.text[static_cast<std::size_t>(e)])) ++e;
      const int word_w = w > i ? widths.word(std::u32string_view(p.text).substr(
                                     static_cast<std::size_t>(i),
                                     static_cast<std::size_t>(w - i)))
                               : 0;
      int spaces_before = 0;
      if (i > line_start) {
        // The spaces that ended the previous word now sit inside the line.
        int s = i;
        while (s > line_start &&
               is_space(p.text[static_cast<std::size_t>(s - 1)]))
          --s;
        spaces_before = widths.word(std::u32string_view(p.text).substr(
            static_cast<std::size_t>(s), static_cast<std::size_t>(i - s)));
      }
      if (i > line_start && used + spaces_before + word_w > width) {
        breaks.push_back(i);
        line_start = i;
        used = 0;
        spaces_before = 0;
      }
      if (i == line_start && word_w > width) {
        std::size_t before = breaks.size();
        split_word(p, i, w, width, widths, breaks);
        if (breaks.size() > before) {
          line_start = breaks.back();
          used = widths.shown(
              bidi::visual(std::u32string_view(p.text).substr(
                               static_cast<std::size_t>(line_start),
                               static_cast<std::size_t>(w - line_start)),
                           p.rtl));
        } else {
          used = word_w;
        }
      } else {
        used += spaces_before + word_w;
      }
      i = e;
    }
  }
  ParagraphLayout out;
  out.rtl = p.rtl;
  int start = 0;
  for (int b : breaks) {
    out.lines.push_back(bidi::visual_line(p, start, b));
    start = b;
  }
  out.lines.push_back(bidi::visual_line(p, start, n));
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
