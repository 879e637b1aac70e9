// Paragraph layout over any text and width, with a fake measure: the lines
// cover the text in order, each consistent; every caret slot maps to a
// caret and back onto the line, and steps stay in range. No line starts
// inside a cluster. An edit of the text laid out again around itself
// (relayout_paragraph) gives what laying out the whole new text gives.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fuzz/input.h"
#include "toolkit/bidi/clusters.h"
#include "toolkit/edit/layout.h"
#include "toolkit/visual_line_checks.h"

namespace {

[[noreturn]] void fail(const char* what, int a = 0, int b = 0) {
  std::fprintf(stderr, "%s (%d, %d)\n", what, a, b);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv_fuzz::Input in(data, size);
  const int width = in.number(600) - 20;  // a few never-broken layouts too
  // Wide letters and narrow marks, as a font would have them.
  tk::edit::WidthCache widths([](const std::u32string& s) {
    int w = 0;
    for (char32_t c : s) w += c < 0x300 ? 7 : c < 0x2000 ? 9 : 14;
    return w;
  });
  std::u32string text = in.text(2000);
  tk::edit::ParagraphLayout layout =
      tk::edit::layout_paragraph(text, width, widths, /*keep=*/true);
  // An edit laid out again around itself gives what laying out the whole
  // new text gives.
  if (!in.empty()) {
    const int n = static_cast<int>(text.size());
    const int from = in.number(n);
    const int removed = in.number(std::min(n - from, 40));
    const std::u32string inserted = in.text(40);
    text.replace(static_cast<std::size_t>(from),
                 static_cast<std::size_t>(removed), inserted);
    tk::edit::LinesChanged changed;
    tk::edit::relayout_paragraph(layout, text, from, removed,
                                 static_cast<int>(inserted.size()), width,
                                 widths, changed);
    const tk::edit::ParagraphLayout whole =
        tk::edit::layout_paragraph(text, width, widths);
    if (whole.lines.size() != layout.lines.size() || whole.rtl != layout.rtl) {
      fail("relayout: lines", static_cast<int>(layout.lines.size()),
           static_cast<int>(whole.lines.size()));
    }
    for (std::size_t k = 0; k < whole.lines.size(); ++k) {
      const auto& a = layout.lines[k];
      const auto& b = whole.lines[k];
      if (a.start != b.start || a.end != b.end || a.shown != b.shown ||
          a.order != b.order || a.levels != b.levels ||
          a.slot_of != b.slot_of || a.logical_of != b.logical_of) {
        fail("relayout differs on a line", static_cast<int>(k), a.start);
      }
    }
  }
  if (layout.lines.empty()) fail("no line");
  int start = 0;
  for (const auto& line : layout.lines) {
    const std::string fault = qv_test::line_fault(line, start, line.end);
    if (!fault.empty()) fail(fault.c_str(), start, line.end);
    if (line.end < start) fail("lines out of order", start, line.end);
    // A line starts between clusters, or after a space (a mark there
    // starts the word).
    const auto at = static_cast<std::size_t>(start);
    if (start > 0 && tk::bidi::joins_previous(text, at) &&
        text[at - 1] != U' ' && text[at - 1] != U'\t') {
      fail("a line starts inside a cluster", start);
    }
    start = line.end;
    const int slots = static_cast<int>(line.shown.size());
    for (int s = 0; s <= slots; ++s) {
      for (bool from_left : {false, true}) {
        tk::edit::Caret c = tk::edit::caret_at(line, s, from_left);
        if (c.pos < line.start || c.pos > line.end) fail("caret", s, c.pos);
        const int back = tk::edit::slot_of(line, c);
        if (back < 0 || back > slots) fail("slot", s, back);
      }
      for (bool right : {false, true}) {
        const int next = tk::edit::step_slot(line, s, right);
        if (next < -1 || next > slots + 1 || next == s) fail("step", s, next);
      }
    }
    const int stride = 1 + (line.end - line.start) / 64;  // each is O(line)
    for (int i = line.start; i < line.end; i += stride) {
      auto ranges = tk::edit::shown_ranges(line, i, i + 1);
      if (ranges.size() != 1) fail("one character, one shown range", i);
    }
  }
  if (start != static_cast<int>(text.size())) fail("text not covered", start);
  for (int pos = 0; pos <= static_cast<int>(text.size()); pos += 97) {
    const int k = tk::edit::line_of(layout, tk::edit::Caret{pos, pos % 2 == 0});
    if (k < 0 || k >= static_cast<int>(layout.lines.size())) fail("line_of");
  }
  return 0;
}
