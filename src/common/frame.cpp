#include "common/frame.h"

#include "common/identity.h"
#include "toolkit/widgets.h"

namespace common {

using tk::Value;

tk::Widget brand_header(const tk::Widget& root, const std::string& title,
                        const std::string& subtitle) {
  tk::Widget bar = tk::make(root, "frame", {{"height", 64}});
  bar.pack({{"side", "top"}, {"fill", "x"}});
  tk::make(root, "frame", {{"height", 1}, {"background", "#e5e7eb"}})
      .pack({{"side", "top"}, {"fill", "x"}});
  tk::Widget names = tk::make(bar, "frame");
  names.pack({{"side", "right"}, {"padx", 16}, {"pady", 10}});
  tk::make(names, "label",
           {{"text", title},
            {"font", Value(std::vector<Value>{"Segoe UI Semibold", 14})}})
      .pack({{"anchor", "e"}});
  tk::make(names, "label",
           {{"text", subtitle},
            {"foreground", "#6b7280"},
            {"font", Value(std::vector<Value>{"Segoe UI", 9})}})
      .pack({{"anchor", "e"}});
  tk::Widget left = tk::make(bar, "frame");
  left.pack({{"side", "left"}, {"padx", 16}});
  return left;
}

tk::Widget footer(const tk::Widget& root) {
  tk::Widget bar = tk::make(root, "frame");
  bar.pack({{"side", "bottom"}, {"fill", "x"}});
  tk::make(root, "frame", {{"height", 1}, {"background", "#e5e7eb"}})
      .pack({{"side", "bottom"}, {"fill", "x"}});
  tk::make(bar, "label",
           {{"text", std::string("v") + VERSION},
            {"foreground", "#6b7280"},
            {"font", Value(std::vector<Value>{"Segoe UI", 9})}})
      .pack({{"side", "right"}, {"padx", 16}, {"pady", 6}});
  return bar;
}

}  // namespace common
