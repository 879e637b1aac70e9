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
  if (anew) {
    for (Para& p : pars_) {
      for (TabLine& t : p.tabs) stale_tabs_.push_back(std::move(t));
      p.tabs.clear();
      p.tabs_shown = false;
    }
    tabs_changed_ = true;
  }
  if (!tabs_changed_) return;
  tabs_changed_ = false;
  // Tk draws a tab as a tab only in a left-justified line (elsewhere as
  // a missing glyph): a line holding one is laid out left-justified from
  // the margin that puts its end where right justification would, with
  // its tab stops given one by one, measured from the paragraph's start
  // side every eight digits' width as Tk's default stops are. Only the
  // paragraphs laid out anew are looked at; the others' tags moved with
  // their lines.
  std::unordered_map<std::u32string, const TabLine*> known;
  if (!anew) {
    for (const TabLine& t : stale_tabs_) known.emplace(t.shown, &t);
  }
  for (const TabLine& t : stale_tabs_) {
    w_.call({"tag", "remove", t.tag, "1.0", "end"});
  }
  const int stop = tab_pars_ > 0 ? 8 * widths_.shown(U"0") : 0;
  const int area = std::max(wrap_width() + 2, 0);
  std::vector<TabLine> fresh;
  for (std::size_t i = 0; i < pars_.size(); ++i) {
    Para& p = pars_[i];
    if (p.tabs_shown) continue;
    p.tabs_shown = true;
    if (p.text.find(U'\t') == std::u32string::npos) continue;
    for (std::size_t k = 0; k < p.layout.lines.size(); ++k) {
      const std::u32string& shown = p.layout.lines[k].shown;
      if (shown.find(U'\t') == std::u32string::npos) continue;
      auto it = known.find(shown);
      TabLine t = it != known.end() ? *it->second
                                    : tab_line(shown, p.layout.rtl, stop, area);
      t.line = static_cast<int>(k);
      t.shown = shown;
      if (free_tab_tags_.empty()) {
        t.tag = "qvtab" + std::to_string(tab_tags_made_++);
      } else {
        t.tag = std::move(free_tab_tags_.back());
        free_tab_tags_.pop_back();
      }
      const int tk_line = par_line_[i] + t.line;
      w_.call({"tag", "configure", t.tag, "-justify", "left", "-lmargin1",
               t.margin, "-tabs", Value(t.stops), "-tabstyle", "tabular"});
      w_.call({"tag", "add", t.tag, tk_index(tk_line, 0),
               std::to_string(tk_line) + ".end"});
      p.tabs.push_back(std::move(t));
    }
  }
  for (TabLine& t : stale_tabs_) free_tab_tags_.push_back(std::move(t.tag));
  stale_tabs_.clear();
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
