// The bars that frame every tool window: the brand header at the top and
// the footer with the rights lines, the version and the links at the
// bottom; and open_url, the one way the frame opens web addresses.
//
// Main thread only (the rights lines may be read from any thread). The
// footer runs the links refresh (links.h) through helpers::run_bg; its
// worker touches no widget.
// Failures are silent: a missing logo shows the brand name, a browser
// that cannot be started shows nothing.
#ifndef QV_COMMON_FRAME_H_
#define QV_COMMON_FRAME_H_

#include <functional>
#include <optional>
#include <string>

#include "helpers/store/json_store.h"
#include "helpers/widgets/page_blocks.h"
#include "theme/palette.h"
#include "toolkit/image.h"
#include "toolkit/value.h"
#include "toolkit/widget.h"

namespace common {

// The rights lines, formed from the packed settings on first use and then
// fixed for the process.
const std::string& COPYRIGHT_OWNER();
const std::string& RIGHTS_AR();
const std::string& RIGHTS_EN();

// Opens `url` in the default browser when it begins with "https://"
// (exactly); any other address is ignored. Never reports a failure.
void open_url(const std::string& url);

// What open_url hands addresses to. Tests replace it to record them; an
// empty opener means the system's browser (the start). Gives back the
// previous one.
using UrlOpener = std::function<void(const std::string& url)>;
UrlOpener set_url_opener(UrlOpener opener);

// The brand image of `kind` ("logo" or "mark") in the size that fits the
// scaling of `window`'s screen, from brand/<kind>_<size>.png in the
// bundle folder; nothing when Tk cannot load it.
std::optional<tk::PhotoImage> brand_image(const tk::Widget& window,
                                          const std::string& kind = "logo");

// Packs the header bar and its 1-pixel line against the top edge of
// `root`: the logo (a click opens the site) or the brand name, the title
// and subtitle, and at the left the button frame with the donate button
// when a donate address is known. Gives the button frame; callers pack
// their buttons at its left side with 8 pixels on their right.
tk::Widget brand_header(const tk::Widget& root, const std::string& title,
                        const std::string& subtitle = "");

// Packs the footer bar and its line against the bottom edge of `root`:
// the rights lines and the version at the right, the links at the left.
// Starts the links refresh once the window has been drawn (common::
// after_first_paint) and redraws the links once when it reports new ones
// within 21 checks, 500 ms apart. Gives the footer bar.
tk::Widget footer(const tk::Widget& root);
// Another name for footer.
tk::Widget rights_bar(const tk::Widget& root);

}  // namespace common

#endif  // QV_COMMON_FRAME_H_
