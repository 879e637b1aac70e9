// Desktop facilities that differ between Windows and X11, beside the
// file-system ones of platform.h. Implemented in desktop_win.cpp and
// desktop_posix.cpp.
#ifndef QV_PLATFORM_DESKTOP_H_
#define QV_PLATFORM_DESKTOP_H_

#include <string>
#include <vector>

namespace platform {

// The file name, among the packed resources, of the program icon in the
// form this system's Tk can use as a default window icon: "app.ico" for
// `wm iconbitmap -default` on Windows, "app.png" for `wm iconphoto
// -default` on X11, which cannot read .ico files.
const char* window_icon_file();

// True when pixel sizes given for 96 DPI must grow with the screen's DPI:
// Windows draws fonts larger on a high-DPI screen but leaves pixel sizes
// alone. X11 desktops scale through their own settings, so there sizes
// stay as given.
bool pixels_follow_dpi();

// True when the icon above is an .ico file for `wm iconbitmap`.
bool window_icon_is_ico();

// The process's command line as UTF-8, program path first. On Windows the
// wide command line is used so Arabic arguments survive; on POSIX argv is
// already bytes of the user's locale (UTF-8 here).
std::vector<std::string> command_line(int argc, char** argv);

// A monitor's rectangle in virtual-screen pixels.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The rectangles of the attached monitors (EnumDisplayMonitors on
// Windows, where monitors may sit at negative coordinates). Empty when
// the system does not tell: X11 places all monitors inside one screen,
// whose size Tk reports, so callers then use that.
std::vector<ScreenRect> monitor_rects();

}  // namespace platform

#endif  // QV_PLATFORM_DESKTOP_H_
