// Hands a web address to the user's default browser. Implemented in
// browser_win.cpp (ShellExecuteW with the "open" verb) and
// browser_posix.cpp (xdg-open in a session of its own, started directly
// with an argument list, never through a shell).
//
// Any thread. Returns once the browser is asked, without waiting for it.
// Throws std::system_error when the launch cannot be started; whether the
// browser then shows the page is not known.
#ifndef QV_PLATFORM_BROWSER_H_
#define QV_PLATFORM_BROWSER_H_

#include <string>

namespace platform {

// `url` is passed on as one argument, as it is; callers decide which
// addresses may be opened.
void open_in_browser(const std::string& url);

}  // namespace platform

#endif  // QV_PLATFORM_BROWSER_H_
