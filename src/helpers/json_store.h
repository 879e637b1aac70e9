// The JSON store: one JSON document per file in the data folder
// (<app data base>/Velmora/data), written whole through a temporary file.
//
// Main thread only (nothing here locks). Loading never fails: it falls back
// to the caller's default. Saving throws on failure and leaves the old file
// whole.
#ifndef QV_HELPERS_JSON_STORE_H_
#define QV_HELPERS_JSON_STORE_H_

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace helpers {

using Json = nlohmann::ordered_json;

// Name of the suite's folder under the app data base.
inline constexpr std::string_view APP_DIR_NAME = "Velmora";

// <app data base>/Velmora, created with its parents when missing.
// Throws std::filesystem::filesystem_error when it cannot be created.
std::filesystem::path app_dir();

// The path of `name` in the data folder, creating the folder (and its
// parents) every time it is missing. Throws
// std::filesystem::filesystem_error when the folder cannot be created.
std::filesystem::path data_path(std::string_view name);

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

// The value stored in `name`, or `def` when the file is missing, empty,
// unreadable, a folder, not UTF-8, starts with a byte-order mark, nests
// too deep, or is not JSON. The file is never touched. Never throws.
Json load_json(std::string_view name, Json def);

// Writes `value` to `name` in the stored layout through `name`.tmp, which
// then replaces the file in one step. Throws (std::system_error or
// std::filesystem::filesystem_error) when anything fails; the old file then
// keeps its content.
void save_json(std::string_view name, const Json& value);

// Copies the data file `name`, when it exists, to `name`.bad beside it (or
// `name`.bad.1, .bad.2, ... so an earlier copy is never overwritten). A
// tool calls it before its first save replaces a file it could not read
// as it was. Throws when the copy fails, so that save never runs.
void keep_aside(std::string_view name);

}  // namespace helpers

#endif  // QV_HELPERS_JSON_STORE_H_
