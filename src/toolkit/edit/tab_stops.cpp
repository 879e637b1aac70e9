#include "toolkit/edit/tab_stops.h"

#include <algorithm>

namespace tk::edit {

TabStops tab_stops(const std::vector<int>& widths, bool rtl, int stop,
                   int area) {
  TabStops t;
  if (widths.empty()) return t;
  const std::size_t tabs = widths.size() - 1;
  std::vector<int> gaps(tabs);
  auto next_stop = [stop](int x) { return (x / std::max(stop, 1) + 1) * stop; };
  int used = rtl ? widths.back() : widths.front();
  for (std::size_t k = 0; k < tabs; ++k) {
    const std::size_t i = rtl ? tabs - 1 - k : k;
    gaps[i] = next_stop(used) - used;
    used += gaps[i] + widths[rtl ? i : i + 1];
  }
  t.margin = std::max(area - used, 0);
  int x = t.margin + widths.front();
  for (std::size_t i = 0; i < tabs; ++i) {
    x += gaps[i];
    t.stops.push_back(x);
    x += widths[i + 1];
  }
  return t;
}

}  // namespace tk::edit
