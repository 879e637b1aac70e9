#include "toolkit/reading_order.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/interp.h"

namespace tk {
namespace {

// The value after `key` in a list of option-value pairs, empty without.
std::string option_in(const std::vector<std::string>& info,
                      const std::string& key) {
  for (std::size_t i = 0; i + 1 < info.size(); i += 2) {
    if (info[i] == key) return info[i + 1];
  }
  return {};
}

// Paths of the pack-managed children in reading order.
std::vector<std::string> packed_order(const std::string& path) {
  std::vector<std::string> top, across, left, bottom;
  for (const std::string& slave : call_list({"pack", "slaves", path})) {
    std::string side = option_in(call_list({"pack", "info", slave}), "-side");
    if (side == "right") {
      across.push_back(slave);
    } else if (side == "left") {
      left.push_back(slave);
    } else if (side == "bottom") {
      bottom.push_back(slave);
    } else {
      top.push_back(slave);
    }
  }
  // The first packed against the left or bottom edge is the last one met.
  across.insert(across.end(), left.rbegin(), left.rend());
  top.insert(top.end(), across.begin(), across.end());
  top.insert(top.end(), bottom.rbegin(), bottom.rend());
  return top;
}

std::vector<std::string> gridded_order(const std::string& path) {
  struct Cell {
    int row, column;
    std::string path;
  };
  std::vector<Cell> cells;
  for (const std::string& slave : call_list({"grid", "slaves", path})) {
    std::vector<std::string> info = call_list({"grid", "info", slave});
    cells.push_back({int_of(option_in(info, "-row")),
                     int_of(option_in(info, "-column")), slave});
  }
  std::stable_sort(cells.begin(), cells.end(),
                   [](const Cell& a, const Cell& b) {
                     if (a.row != b.row) return a.row < b.row;
                     return a.column > b.column;
                   });
  std::vector<std::string> out;
  for (Cell& c : cells) out.push_back(std::move(c.path));
  return out;
}

void order_path(const std::string& path, int depth) {
  // Pages are a few levels deep; the bound keeps a hostile tree finite.
  if (depth > 64) return;
  std::vector<std::string> order = packed_order(path);
  std::vector<std::string> grid = gridded_order(path);
  order.insert(order.end(), grid.begin(), grid.end());
  // The shown children take the places they hold among the others, in
  // reading order; the rest keep theirs. Windows of their own are not
  // restacked: raising one would bring it up on the screen.
  std::vector<std::string> kids;
  for (const std::string& child : call_list({"winfo", "children", path})) {
    if (call({"winfo", "toplevel", child}) != child) kids.push_back(child);
  }
  std::vector<std::string> stacked = kids;
  std::size_t next = 0;
  for (std::string& slot : stacked) {
    if (std::find(order.begin(), order.end(), slot) != order.end()) {
      slot = order[next++];
    }
  }
  if (stacked != kids) {
    for (const std::string& child : stacked) call({"raise", child});
  }
  for (const std::string& child : kids) order_path(child, depth + 1);
}

}  // namespace

void order_for_reading(const Widget& container) {
  order_path(container.path(), 0);
}

void order_siblings_for_reading(const Widget& w) {
  std::string parent = w.winfo("parent");
  if (!parent.empty()) order_path(parent, 0);
}

}  // namespace tk
