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

// Opens `url` in the default browser when it begins with "https://"
// (exactly); any other address is ignored. Never reports a failure.
void open_url(const std::string& url);

// What open_url hands addresses to. Tests replace it to record them; an
// empty opener means the system's browser (the start). Gives back the
// previous one.
using UrlOpener = std::function<void(const std::string& url)>;
UrlOpener set_url_opener(UrlOpener opener);

// The rights lines, formed from the packed settings on first use and then
// fixed for the process.
struct Rights {
  std::string owner_en;  // COPYRIGHT_OWNER: owner_en, else BRAND_EN
  std::string owner_ar;  // owner_ar, else BRAND
  std::string ar;        // RIGHTS_AR
  std::string en;        // RIGHTS_EN
};
Rights _rights(const helpers::Json& settings);
const std::string& COPYRIGHT_OWNER();
const std::string& RIGHTS_AR();
const std::string& RIGHTS_EN();

// The logo size for a screen scale (pixels per inch / 96): whichever of
// 34, 51 and 68 is closest to 34 * scale, the smaller on a tie.
int _logo_size(double scale);

// The brand image of `kind` ("logo" or "mark") in the size that fits the
// scaling of `window`'s screen, from brand/<kind>_<size>.png in the
// bundle folder; nothing when Tk cannot load it.
std::optional<tk::PhotoImage> brand_image(const tk::Widget& window,
                                          const std::string& kind = "logo");

// A link label (classic label, not yet packed) on the parent's background
// with the hand cursor: the text turns ACCENT while the pointer is over
// it, and a click opens `url` with open_url.
tk::Widget _link(const tk::Widget& parent, const std::string& text,
                 const std::string& url,
                 const std::string& color = theme::MUTED,
                 const tk::Value& font = helpers::font(9));

// Packs the header bar and its 1-pixel line against the top edge of
// `root`: the logo (a click opens the site) or the brand name, the title
// and subtitle, and at the left the button frame with the donate button
// when a donate address is known. Gives the button frame; callers pack
// their buttons at its left side with 8 pixels on their right.
tk::Widget brand_header(const tk::Widget& root, const std::string& title,
                        const std::string& subtitle = "");

// Packs the footer bar and its line against the bottom edge of `root`:
// the rights lines and the version at the right, the links at the left.
// Starts the links refresh and redraws the links once when it reports new
// ones within 21 checks, 500 ms apart. Gives the footer bar.
tk::Widget footer(const tk::Widget& root);
// Another name for footer.
tk::Widget rights_bar(const tk::Widget& root);

}  // namespace common

#endif  // QV_COMMON_FRAME_H_
