// Start-up operations shared by every program: where the packed resources
// are, DPI awareness, the window icon and the style sheet.
//
// Main thread only, except bundle_dir, resource and log_background_error,
// which any thread may call: the packed links settings, read through
// resource, are loaded by whichever thread first needs them (the rights
// lines of frame.h may be read from any thread), and the failure log
// locks. The bundle folder is found once, under the guard of a function's
// static; set_bundle_dir is not synchronised with those readers, so it is
// called only while no other thread runs (tests set it before any work).
#ifndef QV_COMMON_STARTUP_H_
#define QV_COMMON_STARTUP_H_

#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "toolkit/widget.h"

namespace common {

// What loading the frame module does, once, before any window exists:
// installs the theme's hooks in the toolkit layer and makes the failure
// log (helpers/log/log.h) the toolkit's background-error handler, so a
// failed callback, timer or task tick leaves one line there, without the
// data its message may quote, where a windowed program has no stderr to
// show. The runner calls it first; later calls change nothing.
void init();

// The handler init installs: one line in the failure log for `error`.
void log_background_error(std::string_view where,
                          const std::exception_ptr& error);

// The folder of the packed resources: the executable's folder when they
// sit beside it (the build tree and the Windows program folder), else the
// data folder of the installation. Computed once.
const std::filesystem::path& bundle_dir();

// Overrides the bundle folder (tests point it at a fixture); an empty
// path goes back to the folder found at start.
void set_bundle_dir(const std::filesystem::path& dir);

// The bundle folder joined with `parts`; whether the file exists is not
// checked. resource({"brand", "logo_34.png"}).
std::filesystem::path resource(std::initializer_list<std::string_view> parts);

// Asks the system for DPI awareness; failures are ignored.
void dpi_aware();

// Makes the packed program icon the default icon of `root` and of every
// window created later. A missing or unusable file leaves Tk's own icon;
// nothing is reported.
void set_window_icon(const tk::Widget& root);

// How long after the page is built its network work starts: time for the
// first paint, which then competes neither with the workers' threads nor
// with loading the HTTPS library.
inline constexpr int kNetworkStartMs = 500;

// Runs `start` on the main thread kNetworkStartMs from now, unless
// `anchor` is gone by then. What `start` throws goes to the toolkit's
// background-error handler. Main thread only.
void after_first_paint(const tk::Widget& anchor, std::function<void()> start);

// Applies the style sheet to `root`. Applying it twice changes nothing
// visible.
void apply_style(const tk::Widget& root);

}  // namespace common

#endif  // QV_COMMON_STARTUP_H_
