// The writer of the stored data-file layout: one pass over a record,
// each string checked for UTF-8 and escaped as it is copied, straight
// into the caller's buffer.
//
// Pure functions; any thread. Never throws except std::bad_alloc.
#ifndef QV_HELPERS_JSON_JSON_WRITER_H_
#define QV_HELPERS_JSON_JSON_WRITER_H_

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace helpers {

// Appends `value` to `out` in the stored layout: one space of indentation
// per level, CR LF line ends, characters outside ASCII as themselves,
// "[]" and "{}" for empty containers, keys in the record's order, no line
// break at the end. Each invalid UTF-8 sequence in a string or key is
// written as one U+FFFD, as nlohmann's serializer replaces it (a maximal
// part of a sequence that could have been valid counts as one).
void write_json(const nlohmann::ordered_json& value, std::string& out);

// Appends `value` as write_json lays it out `depth` levels down (an array's
// member at depth 1): nested lines indented by their level.
void write_json_at(const nlohmann::ordered_json& value, std::size_t depth,
                   std::string& out);

// True when write_json_at(value, depth) would append exactly the bytes of
// `text` that start at `pos`; then `pos` is moved past them. Exact, and
// cheaper than writing: runs that need no escape are compared whole.
bool written_as(const nlohmann::ordered_json& value, std::size_t depth,
                std::string_view text, std::size_t& pos);

}  // namespace helpers

#endif  // QV_HELPERS_JSON_JSON_WRITER_H_
