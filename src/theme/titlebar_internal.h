// What titlebar.h's module and its tests use beyond its public
// contract; nothing else includes this.
#ifndef QV_THEME_TITLEBAR_INTERNAL_H_
#define QV_THEME_TITLEBAR_INTERNAL_H_

#include <cstdint>
#include <string_view>

#include "theme/titlebar.h"
#include "toolkit/widget.h"

namespace theme {

namespace detail {

// "#RRGGBB" as a Windows colour reference, 0x00BBGGRR: the digit pairs
// read in the order blue, green, red. Gives 0 for text of another form.
std::uint32_t _colorref(std::string_view hex) noexcept;
}  // namespace detail

}  // namespace theme

#endif  // QV_THEME_TITLEBAR_INTERNAL_H_
