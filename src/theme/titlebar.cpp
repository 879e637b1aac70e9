#include "theme/titlebar.h"

#include <charconv>

#include "platform/titlebar.h"
#include "theme/palette.h"
#include "theme/titlebar_internal.h"

namespace theme {

namespace detail {
std::uint32_t _colorref(std::string_view hex) noexcept {
  if (hex.size() != 7 || hex[0] != '#') return 0;
  auto pair = [&](std::size_t at) -> int {
    unsigned v = 0;
    auto [end, ec] =
        std::from_chars(hex.data() + at, hex.data() + at + 2, v, 16);
    return ec == std::errc() && end == hex.data() + at + 2 ? static_cast<int>(v)
                                                           : -1;
  };
  int r = pair(1), g = pair(3), b = pair(5);
  if (r < 0 || g < 0 || b < 0) return 0;
  return static_cast<std::uint32_t>(b) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(r);
}
}  // namespace detail

void dark_titlebar(const tk::Widget& w, bool redraw) noexcept {
  try {
    if (!w.valid() || !w.exists()) return;
    tk::call({"update", "idletasks"});
    // Idle work may have destroyed it.
    if (!w.exists()) return;
    platform::NativeWindow native{w.winfo("id"), w.winfo("screen")};
    platform::set_dark_title_bar(native, detail::_colorref(SIDE), redraw);
  } catch (...) {
    // The window keeps the system's title bar.
  }
}

}  // namespace theme
