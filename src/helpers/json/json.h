// JSON values as the suite keeps them (members in the order written),
// parsed from outside text with bounds and dumped in the stored layout.
//
// Pure functions; any thread: workers parse replies with parse_json.
#ifndef QV_HELPERS_JSON_JSON_H_
#define QV_HELPERS_JSON_JSON_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace helpers {

using Json = nlohmann::ordered_json;

// The stored file layout: one space of indentation per level, CR LF line
// ends, non-ASCII characters as themselves, "[]" and "{}" for empty
// containers, keys in the record's order, no line break at the end.
// Invalid UTF-8 is written as U+FFFD (json_writer.h).
std::string dump_json(const Json& value);

// The deepest nesting of arrays and objects a document from outside may
// have; anything deeper is refused as malformed before it is parsed.
inline constexpr int MAX_JSON_DEPTH = 256;

// True when the arrays and objects of the JSON text `bytes` nest more than
// `limit` levels deep (brackets inside strings do not count). Reads the
// bytes once without recursion, so it is safe on any input.
bool nests_deeper_than(std::string_view bytes, int limit);

// Parses `bytes` as one JSON document in UTF-8. A leading byte-order mark,
// invalid UTF-8, nesting deeper than MAX_JSON_DEPTH or malformed JSON give
// failure: returns false and leaves `out` alone. Every JSON text from
// outside (data files, site replies) goes through here.
bool parse_json(std::string_view bytes, Json& out);

}  // namespace helpers

#endif  // QV_HELPERS_JSON_JSON_H_
