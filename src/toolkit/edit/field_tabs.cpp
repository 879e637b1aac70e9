// Lines holding tabs, shown as gaps: tagged left-justified with their
// stops (tab_stops.h).
#include <algorithm>
#include <unordered_map>

#include "toolkit/edit/field.h"
#include "toolkit/edit/field_internal.h"
#include "toolkit/edit/tab_stops.h"
#include "toolkit/interp.h"

namespace tk::edit {

void Field::show_tabs(bool anew) {
  if (!multi_) return;
  // Tk draws a tab as a tab only in a left-justified line (elsewhere as
  // a missing glyph): a line holding one is laid out left-justified from
  // the margin that puts its end where right justification would, with
  // its tab stops given one by one, measured from the paragraph's start
  // side every eight digits' width as Tk's default stops are.
  std::vector<TabLine> now;
  if (tab_pars_ > 0) {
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
  const TabStops stops = tab_stops(widths, rtl, stop, area);
  TabLine t;
  t.margin = stops.margin;
  for (int x : stops.stops) t.stops.push_back(std::to_string(x));
  return t;
}

}  // namespace tk::edit
