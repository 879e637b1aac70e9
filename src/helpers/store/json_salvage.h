// Reading what can be read of a damaged data file whose top is an array or
// an object of records: one bad record (a lone surrogate escape, a cut
// string, a stray byte) costs that record, never the others.
//
// Any thread; no state. Never throws but for lack of memory.
#ifndef QV_HELPERS_STORE_JSON_SALVAGE_H_
#define QV_HELPERS_STORE_JSON_SALVAGE_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "helpers/store/json_store.h"

namespace helpers {

struct Salvaged {
  // What was read: null when nothing could be (not JSON, and no array or
  // object at the top).
  Json value;
  // The bytes were one JSON document, taken as they were.
  bool as_is = false;
  // Members of the top array or object that could not be taken as they
  // were: left out, or read with each lone surrogate escape as U+FFFD.
  std::size_t damaged = 0;
  // The positions in `value` of the members read mended (each counted in
  // `damaged`).
  std::vector<std::size_t> mended;
};

// parse_json of `bytes`; when that fails and the bytes open an array or an
// object, each member is read on its own (a member cut off by the end of
// the bytes is damaged; whatever follows the closing bracket is dropped).
// An object member's key that appears twice keeps its first place and its
// last value, as a whole read gives. Nesting is bounded per member by
// parse_json, and the scan itself does not recurse.
Salvaged salvage_json(std::string_view bytes);

}  // namespace helpers

#endif  // QV_HELPERS_STORE_JSON_SALVAGE_H_
