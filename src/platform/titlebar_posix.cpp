// X11 side of the dark title bar: GTK's _GTK_THEME_VARIANT hint on the
// window that the window manager manages, and the evdev keycodes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "platform/portable.h"
#include "platform/titlebar.h"

namespace platform {
namespace {

// Errors on our own connection (a window that vanished meanwhile) must
// not reach Xlib's default handler, which ends the process.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

void set_dark_title_bar(const NativeWindow& window, std::uint32_t,
                        bool) noexcept {
  const std::optional<std::uintptr_t> parsed =
      portable::parse_window_id(window.id);
  if (!parsed) return;
  const ::Window id = static_cast<::Window>(*parsed);
  // A connection of our own: Tk's is not reachable from here, and this
  // runs once per top-level window, so the cost does not matter.
  Display* dpy =
      XOpenDisplay(window.display.empty() ? nullptr : window.display.c_str());
  if (dpy == nullptr) return;
  // The handler is process-wide; Tk makes no Xlib calls while we hold it,
  // since both run on the main thread.
  XErrorHandler previous = XSetErrorHandler(ignore_x_error);
  // Tk's wrapper window, not the id Tk reports (that is the wrapper's
  // child) nor `wm frame` (that is the window manager's decoration once
  // the window is reparented): the wrapper carries WM_CLASS and WM_NAME
  // and is where window managers look for hints.
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(dpy, static_cast<Window>(id), &root_return, &parent, &children,
                 &count) != 0) {
    if (children != nullptr) XFree(children);
    if (parent != 0 && parent != root_return) {
      static const unsigned char kDark[] = "dark";
      Atom variant = XInternAtom(dpy, "_GTK_THEME_VARIANT", False);
      Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
      XChangeProperty(dpy, parent, variant, utf8, 8, PropModeReplace, kDark,
                      static_cast<int>(sizeof(kDark) - 1));
    }
  }
  // Errors come back only once the server has answered; collect them
  // before our handler goes.
  XSync(dpy, False);
  XCloseDisplay(dpy);
  XSetErrorHandler(previous);
}

ClipKeyCodes clip_key_codes() noexcept { return {55, 54, 53, 38, 52, 29}; }

}  // namespace platform
