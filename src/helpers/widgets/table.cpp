#include "helpers/widgets/table.h"

#include <algorithm>

#include "toolkit/screen_scale.h"

namespace helpers {

using tk::Value;

tk::Treeview table(const tk::Widget& parent,
                   const std::vector<std::pair<std::string, std::string>>& cols,
                   int height, const std::map<std::string, int>& widths) {
  tk::Widget frame = tk::make(parent, "ttk::frame");
  frame.pack({{"fill", "both"}, {"expand", true}, {"pady", tk::px(6)}});
  std::vector<std::string> keys;
  for (const auto& [key, title] : cols) keys.push_back(key);
  std::reverse(keys.begin(), keys.end());
  auto tv = tk::make<tk::Treeview>(
      frame, "ttk::treeview",
      {{"columns", Value(keys)}, {"show", "headings"}, {"height", height}});
  for (const auto& [key, title] : cols) {
    tv.heading(key, {{"text", title}});
    auto w = widths.find(key);
    tv.column(key, {{"width", tk::px(w == widths.end() ? 110 : w->second)},
                    {"anchor", "center"}});
  }
  tk::Widget bar = tk::make(
      frame, "ttk::scrollbar",
      {{"orient", "vertical"},
       {"command", Value(std::vector<Value>{tk::Ref{tv.path()}, "yview"})}});
  tv.configure({{"yscrollcommand",
                 Value(std::vector<Value>{tk::Ref{bar.path()}, "set"})}});
  bar.pack({{"side", "left"}, {"fill", "y"}});
  tv.pack({{"side", "left"}, {"fill", "both"}, {"expand", true}});
  // Tk's arrows move from the row that holds the keyboard's place, and a
  // table just filled has none: the first arrow takes the first row.
  for (const char* key : {"<Down>", "<Up>"}) {
    tv.bind(key, [tv](tk::Event& e) {
      std::vector<std::string> rows = tv.get_children();
      if (rows.empty() || !tv.call({"focus"}).empty()) return;
      e.stop = true;
      tv.call({"focus", rows.front()});
      tv.selection_set({rows.front()});
      tv.call({"see", rows.front()});
    });
  }
  return tv;
}

std::string tv_insert(const tk::Treeview& tv,
                      const std::map<std::string, std::string>& values,
                      const std::optional<std::string>& iid,
                      const std::vector<std::string>& tags) {
  // The key list is the tree view's own column list.
  std::vector<Value> cells;
  for (const std::string& key : tk::split_list(tv.cget("columns"))) {
    auto v = values.find(key);
    cells.emplace_back(v == values.end() ? std::string() : v->second);
  }
  // Tk takes -id only as the first option; a none value is left out.
  return tv.insert("", "end",
                   {{"id", iid ? Value(*iid) : Value()},
                    {"values", Value(std::move(cells))},
                    {"tags", Value(tags)}});
}

}  // namespace helpers
