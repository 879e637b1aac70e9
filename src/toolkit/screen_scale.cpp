#include "toolkit/screen_scale.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/desktop.h"

namespace tk {

double pixel_scale(const Widget& w) {
  if (!platform::pixels_follow_dpi()) return 1.0;
  try {
    // Tk's "1i" follows "tk scaling", which Windows' Tk takes from the
    // screen's DPI.
    double per_inch = std::stod(call({"winfo", "fpixels", w.path(), "1i"}));
    if (!std::isfinite(per_inch)) return 1.0;
    return std::clamp(per_inch / 96.0, 1.0, 4.0);
  } catch (const std::exception&) {
    return 1.0;
  }
}

int scaled(const Widget& w, int px) {
  return static_cast<int>(std::lround(px * pixel_scale(w)));
}

}  // namespace tk
