// The writer of the stored data-file layout: one pass over a record,
// each string checked for UTF-8 and escaped as it is copied, straight
// into the caller's buffer.
//
// Pure functions; any thread. Never throws except std::bad_alloc.
#ifndef QV_HELPERS_STORE_JSON_WRITER_H_
#define QV_HELPERS_STORE_JSON_WRITER_H_

#include <nlohmann/json.hpp>
#include <string>

namespace helpers {

// Appends `value` to `out` in the stored layout: one space of indentation
// per level, CR LF line ends, characters outside ASCII as themselves,
// "[]" and "{}" for empty containers, keys in the record's order, no line
// break at the end. Each invalid UTF-8 sequence in a string or key is
// written as one U+FFFD, as nlohmann's serializer replaces it (a maximal
// part of a sequence that could have been valid counts as one).
void write_json(const nlohmann::ordered_json& value, std::string& out);

}  // namespace helpers

#endif  // QV_HELPERS_STORE_JSON_WRITER_H_
