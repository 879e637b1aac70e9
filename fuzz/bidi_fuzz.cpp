// The bidi core over any text: analysed with either fallback direction,
// cut into lines anywhere, each line a permutation with consistent maps.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fuzz/input.h"
#include "toolkit/bidi/visual_line.h"
#include "toolkit/visual_line_checks.h"

namespace {

void check(const tk::bidi::VisualLine& v, int start, int end) {
  const std::string fault = qv_test::line_fault(v, start, end);
  if (!fault.empty()) {
    std::fprintf(stderr, "line [%d, %d): %s\n", start, end, fault.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv_fuzz::Input in(data, size);
  const bool rtl = in.byte() & 1;
  const int cuts = in.byte() % 8;
  std::vector<int> at;
  for (int i = 0; i < cuts; ++i) at.push_back(in.number(65535));
  const std::u32string text = in.text();
  tk::bidi::Paragraph p = tk::bidi::analyse(text, rtl);
  if (p.text != text || p.levels.size() != text.size() ||
      p.shaped.size() != text.size()) {
    std::abort();
  }
  const int n = static_cast<int>(text.size());
  check(tk::bidi::visual_line(p, 0, n), 0, n);
  // Lines as a layout would cut them: in order, anywhere.
  std::vector<int> bounds{0, n};
  for (int a : at) bounds.push_back(n == 0 ? 0 : a % (n + 1));
  std::sort(bounds.begin(), bounds.end());
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    check(tk::bidi::visual_line(p, bounds[k], bounds[k + 1]), bounds[k],
          bounds[k + 1]);
  }
  if (tk::bidi::visual(text, rtl).size() > text.size()) std::abort();
  return 0;
}
