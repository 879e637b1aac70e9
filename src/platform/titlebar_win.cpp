// Windows side of the dark title bar: desktop window manager attributes
// on Tk's frame window, and the virtual-key codes.
#include <windows.h>
// windows.h first: dwmapi.h relies on its types.
#include <dwmapi.h>

#include <cstdint>
#include <optional>

#include "platform/portable.h"
#include "platform/titlebar.h"

namespace platform {
namespace {

// Attribute numbers, written out: older SDK headers lack the names.
constexpr DWORD kImmersiveDarkMode = 20;     // Windows 10 20H1 and later
constexpr DWORD kImmersiveDarkModeOld = 19;  // earlier Windows 10 builds
constexpr DWORD kCaptionColor = 35;          // Windows 11
// SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED
constexpr UINT kRedrawFrame = 55;
static_assert(kRedrawFrame == (SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                               SWP_NOACTIVATE | SWP_FRAMECHANGED));

}  // namespace

void set_dark_title_bar(const NativeWindow& window,
                        std::uint32_t caption_colorref, bool redraw) noexcept {
  const std::optional<std::uintptr_t> id = portable::parse_window_id(window.id);
  if (!id) return;
  // Tk draws into a child of the frame window that carries the title bar.
  HWND hwnd = GetParent(reinterpret_cast<HWND>(*id));
  if (hwnd == nullptr) return;

  const BOOL dark = TRUE;
  static_assert(sizeof(dark) == 4, "the attribute takes a 32-bit value");
  if (DwmSetWindowAttribute(hwnd, kImmersiveDarkMode, &dark, sizeof(dark)) !=
      S_OK) {
    DwmSetWindowAttribute(hwnd, kImmersiveDarkModeOld, &dark, sizeof(dark));
  }
  const COLORREF caption = caption_colorref;
  static_assert(sizeof(caption) == 4, "the attribute takes a 32-bit value");
  // Refused before Windows 11; the dark caption stays then.
  DwmSetWindowAttribute(hwnd, kCaptionColor, &caption, sizeof(caption));

  if (redraw) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kRedrawFrame);
}

// Virtual-key codes of letter keys are their capital ASCII codes.
ClipKeyCodes clip_key_codes() noexcept { return {86, 67, 88, 65, 90, 89}; }

}  // namespace platform
