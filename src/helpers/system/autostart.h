// Starting a tool's background mode when the user signs in: the autostart
// value (Windows: under HKEY_CURRENT_USER\RUN_KEY; elsewhere a desktop
// entry in the XDG autostart folder), the check button that turns it on
// and off, and starting the hidden copy at once. The system side is
// platform/autostart.h.
//
// A tool class is named by its own name (T::class_name, as product_id
// gives it); the templates take the class itself.
//
// autostart_box runs on the main thread; the rest on any thread.
#ifndef QV_HELPERS_SYSTEM_AUTOSTART_H_
#define QV_HELPERS_SYSTEM_AUTOSTART_H_

#include <string>
#include <string_view>

#include "platform/autostart.h"
#include "toolkit/variable.h"
#include "toolkit/widget.h"

namespace helpers {

inline constexpr const char* RUN_KEY = platform::RUN_KEY;

// The check button's text; it begins with two blanks.
inline constexpr const char* AUTOSTART_TEXT =
    "  شغّلها في الخلفية مع فتح الويندوز (حتى لو البرنامج مقفول)";

// "Velmora " and the class name: one value per tool class.
std::string autostart_name(std::string_view class_name);

// The command the value holds and start_background_now runs: app_command()
// (the quoted executable path), " --background ", the class name.
std::string background_command(std::string_view class_name);

// True when the value exists, whatever it holds; every failure is false.
bool is_autostart(std::string_view class_name);

// Writes the value (on) or deletes it (off; a failed deletion is
// ignored). Throws std::system_error when the key or folder cannot be
// opened or created or the value cannot be written. A copy already
// running is left alone.
void set_autostart(std::string_view class_name, bool on);

// Starts the program hidden with "--background <class name>" and does not
// wait. Throws std::system_error when it cannot be started.
void start_background_now(std::string_view class_name);

// A themed check button packed at the right edge of `parent` showing
// is_autostart; toggling it sets autostart and, when turned on, starts the
// hidden copy at once. A failure ends the toggle without a message (and
// without the start); the mark keeps what the user gave it. Gives the
// variable bound to the button.
tk::BoolVar autostart_box(const tk::Widget& parent, std::string_view class_name,
                          const std::string& text = AUTOSTART_TEXT);

template <class T>
std::string autostart_name() {
  return autostart_name(T::class_name);
}
template <class T>
bool is_autostart() {
  return is_autostart(T::class_name);
}
template <class T>
void set_autostart(bool on) {
  set_autostart(T::class_name, on);
}
template <class T>
void start_background_now() {
  start_background_now(T::class_name);
}
template <class T>
tk::BoolVar autostart_box(const tk::Widget& parent,
                          const std::string& text = AUTOSTART_TEXT) {
  return autostart_box(parent, T::class_name, text);
}

}  // namespace helpers

#endif  // QV_HELPERS_SYSTEM_AUTOSTART_H_
