// Window-system facts the dark theme needs: asking for a dark title bar,
// and the codes that key events carry for the physical clipboard keys.
// Implemented in titlebar_win.cpp (desktop window manager, virtual-key
// codes) and titlebar_posix.cpp (X11 property, evdev keycodes).
#ifndef QV_PLATFORM_TITLEBAR_H_
#define QV_PLATFORM_TITLEBAR_H_

#include <cstdint>
#include <string>

namespace platform {

// A top-level window as Tk names it natively.
struct NativeWindow {
  // `winfo id` of the top-level: the window Tk draws into, as Tk prints
  // it ("0x1a2b"). The window that carries the title bar is its parent,
  // Tk's wrapper window (GetParent on Windows, the tree parent on X11).
  std::string id;
  // `winfo screen`: the X display the window lives on. Unused on Windows.
  std::string display;
};

// Asks the system to draw the window's title bar dark, with the caption
// in `caption_colorref` (a Windows colour reference: red in the lowest
// byte, then green, then blue) where the system can colour captions.
// `redraw` asks for the frame to be redrawn at once.
//
// Windows: DwmSetWindowAttribute with attribute 20 (dark mode), 19 when 20
// is refused, then 35 (caption colour); SetWindowPos to redraw.
// X11: sets _GTK_THEME_VARIANT = "dark" on the wrapper window, which
// window managers that follow GTK's hint read; caption colour and redraw
// have no X11 counterpart.
//
// Main thread (the one that owns the Tk windows). Never throws and never
// reports: a bad id, a missing display or a refused attribute leaves the
// system's title bar.
void set_dark_title_bar(const NativeWindow& window,
                        std::uint32_t caption_colorref, bool redraw) noexcept;

// The key codes that Tk's key events (%k) carry for the physical keys
// that hold V, C, X, A, Z and Y in the Latin layout. They stay the same in
// every keyboard layout, while the key symbol follows the layout: Windows
// virtual-key codes (86, 67, 88, 65, 90, 89), X11 evdev keycodes (55, 54,
// 53, 38, 52, 29).
struct ClipKeyCodes {
  int v;
  int c;
  int x;
  int a;
  int z;  // undo
  int y;  // redo
};
ClipKeyCodes clip_key_codes() noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_TITLEBAR_H_
