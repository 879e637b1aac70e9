// Tables whose columns run right to left: a tree view showing headings
// only, in a frame of its own with a vertical scrollbar at its left edge.
//
// Main thread only; Tk errors are thrown as tk::TclError.
#ifndef QV_HELPERS_WIDGETS_TABLE_H_
#define QV_HELPERS_WIDGETS_TABLE_H_

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/widgets.h"

namespace helpers {

// Makes the table in a new frame that it packs into `parent` (filling
// both ways, 6 pixels above and below). `cols` lists (key, title) in
// reading order: the first pair is the rightmost column. A column is
// `widths[key]` pixels (at 96 DPI) wide, or 110 when `widths` has no entry for
// it; cells are centred. The tree view's columns (its key list) are the keys
// from left to right.
tk::Treeview table(const tk::Widget& parent,
                   const std::vector<std::pair<std::string, std::string>>& cols,
                   int height = 12,
                   const std::map<std::string, int>& widths = {});

// Appends a row at the end of the table's top level: for each column the
// value `values` holds for its key, or an empty cell; other keys are
// ignored. `iid` names the row when given. Returns the row's identifier.
std::string tv_insert(const tk::Treeview& tv,
                      const std::map<std::string, std::string>& values,
                      const std::optional<std::string>& iid = {},
                      const std::vector<std::string>& tags = {});

}  // namespace helpers

#endif  // QV_HELPERS_WIDGETS_TABLE_H_
