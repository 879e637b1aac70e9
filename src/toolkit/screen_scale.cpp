#include "toolkit/screen_scale.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace tk {
namespace {

double g_scale = 1.0;

}  // namespace

double measure_pixel_scale(const Widget& w) {
  if (!platform::pixels_follow_dpi()) return 1.0;
  try {
    // Tk's "1i" follows "tk scaling", which Windows' Tk takes from the
    // screen's size in whole millimetres: a little off the DPI, which is
    // a whole number (at 144 DPI a 7-pixel padding came out 10, not 11).
    double per_inch = std::stod(call({"winfo", "fpixels", w.path(), "1i"}));
    if (!std::isfinite(per_inch)) return 1.0;
    return std::clamp(std::round(per_inch) / 96.0, 1.0, 4.0);
  } catch (const std::exception&) {
    return 1.0;
  }
}

double pixel_scale() { return g_scale; }

void set_pixel_scale(double scale) {
  g_scale = std::isnan(scale) ? 1.0 : std::clamp(scale, 1.0, 4.0);
}

int px(int n) { return static_cast<int>(std::lround(n * g_scale)); }

Value px(std::initializer_list<int> ns) {
  std::vector<Value> out;
  out.reserve(ns.size());
  for (int n : ns) out.emplace_back(px(n));
  return Value(std::move(out));
}

}  // namespace tk
