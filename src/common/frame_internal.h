// What frame.h's module and its tests use beyond its public
// contract; nothing else includes this.
#ifndef QV_COMMON_FRAME_INTERNAL_H_
#define QV_COMMON_FRAME_INTERNAL_H_

#include <functional>
#include <optional>
#include <string>

#include "common/frame.h"
#include "helpers/store/json_store.h"
#include "helpers/widgets/page_blocks.h"
#include "theme/palette.h"
#include "toolkit/image.h"
#include "toolkit/value.h"
#include "toolkit/widget.h"

namespace common {

// The rights lines, formed from the packed settings on first use and then
// fixed for the process.
struct Rights {
  std::string owner_en;  // COPYRIGHT_OWNER: owner_en, else BRAND_EN
  std::string owner_ar;  // owner_ar, else BRAND
  std::string ar;        // RIGHTS_AR
  std::string en;        // RIGHTS_EN
};
Rights _rights(const helpers::Json& settings);

// The logo size for a screen scale (pixels per inch / 96): whichever of
// 34, 51 and 68 is closest to 34 * scale, the smaller on a tie.
int _logo_size(double scale);

// A link label (classic label, not yet packed) on the parent's background
// with the hand cursor: the text turns ACCENT while the pointer is over
// it, and a click opens `url` with open_url.
tk::Widget _link(const tk::Widget& parent, const std::string& text,
                 const std::string& url,
                 const std::string& color = theme::MUTED,
                 const tk::Value& font = helpers::tk_font(9));

}  // namespace common

#endif  // QV_COMMON_FRAME_INTERNAL_H_
