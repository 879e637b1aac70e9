#include "helpers/json/json.h"

#include "helpers/json/json_records.h"
#include "helpers/json/json_scan.h"
#include "helpers/json/json_writer.h"

namespace helpers {

bool nests_deeper_than(std::string_view bytes, int limit) {
  int depth = 0;
  return !scan_structure(bytes, 0, [&](char c, std::size_t) {
    if (c == '[' || c == '{') return ++depth <= limit;
    if (c == ']' || c == '}') --depth;
    return true;
  });
}

std::string dump_json(const Json& value) {
  std::string out;
  write_json(value, out);
  return out;
}

bool parse_json(std::string_view bytes, Json& out) {
  // The parser would skip a byte-order mark silently; the stored layout has
  // none, so one means the file came from elsewhere.
  if (bytes.starts_with("\xEF\xBB\xBF")) return false;
  // The parser takes a NUL byte for the end of the input and would accept
  // "{}\0garbage". JSON has no place for a raw NUL, so any one is an error.
  if (bytes.find('\0') != std::string_view::npos) return false;
  // A data file of flat records is read without the general parser (and
  // nests two levels at most).
  if (read_flat_records(bytes, out)) return true;
  // Copying, comparing and writing a value recurse once per level, so a
  // few hundred kilobytes of brackets would overflow the stack later.
  if (nests_deeper_than(bytes, MAX_JSON_DEPTH)) return false;
  // The parser rejects invalid UTF-8 inside strings, and any byte past
  // ASCII outside them, so no separate check is needed.
  Json parsed = Json::parse(bytes.begin(), bytes.end(), nullptr,
                            /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return false;
  out = std::move(parsed);
  return true;
}

}  // namespace helpers
