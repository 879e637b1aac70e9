// Where a display line holding tabs puts its pieces. Tk draws a tab as a
// tab only in a left-justified line (elsewhere as a missing glyph), so
// such a line is laid out left-justified from the margin that puts its
// end where right justification would, with its tab stops given one by
// one. Each tab reaches the next stop, measured from the paragraph's
// start side, every `stop` pixels as Tk's default stops are.
//
// Pure; any thread; nothing here fails.
#ifndef QV_TOOLKIT_EDIT_TAB_STOPS_H_
#define QV_TOOLKIT_EDIT_TAB_STOPS_H_

#include <vector>

namespace tk::edit {

struct TabStops {
  int margin = 0;          // left margin of the line, in pixels
  std::vector<int> stops;  // from the window's left, one per tab
};

// `widths`: of the pieces between the line's tabs, left to right (one
// more than the tabs); `rtl`: the paragraph's direction; `area`: the
// width the line is justified in.
TabStops tab_stops(const std::vector<int>& widths, bool rtl, int stop,
                   int area);

}  // namespace tk::edit

#endif  // QV_TOOLKIT_EDIT_TAB_STOPS_H_
