// A fast reader for the common shape of a data file: an array of records
// whose members are strings, true, false or null. It gives exactly what
// nlohmann's parser gives for such a text, or declines (any other value,
// a \u escape, a key twice, anything malformed), and the caller then
// parses with nlohmann, which also reports what is wrong.
//
// Pure; any thread. Never throws but std::bad_alloc.
#ifndef QV_HELPERS_JSON_JSON_RECORDS_H_
#define QV_HELPERS_JSON_JSON_RECORDS_H_

#include <string_view>

#include "helpers/json/json.h"

namespace helpers {

// True, with `out` set, when `bytes` is such an array (white space as JSON
// allows around it); false, with `out` untouched, otherwise.
bool read_flat_records(std::string_view bytes, Json& out);

}  // namespace helpers

#endif  // QV_HELPERS_JSON_JSON_RECORDS_H_
