// What html_refs.h's module and its tests use beyond its public
// contract; nothing else includes this.
#ifndef QV_COMMON_HTML_REFS_INTERNAL_H_
#define QV_COMMON_HTML_REFS_INTERNAL_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/html_refs.h"

namespace common {

// The text of the named reference `name` (without "&", with ";" when the
// table's name has it), or nothing when the table lacks it.
std::optional<std::string_view> _named_reference(std::string_view name);
// The number of names in the table.
std::size_t _named_reference_count();

}  // namespace common

#endif  // QV_COMMON_HTML_REFS_INTERNAL_H_
