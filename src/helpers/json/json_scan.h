// The one scanner of JSON text's structure: the brackets and commas that
// stand outside strings, found without parsing and without recursion, so
// that it is safe on any bytes. The depth check before parsing and the
// member split of a damaged file both read the text through it.
//
// Header-only; pure; any thread.
#ifndef QV_HELPERS_JSON_JSON_SCAN_H_
#define QV_HELPERS_JSON_JSON_SCAN_H_

#include <cstddef>
#include <string_view>

namespace helpers {

// Calls `on(c, i)` for every '[', '{', ']', '}' and ',' of `bytes` from
// `from` on that stands outside a string (inside one, a backslash hides the
// byte after it), in order, until `on` gives false. Whether the text is
// JSON at all is not asked. Gives false when `on` stopped the scan.
template <typename On>
bool scan_structure(std::string_view bytes, std::size_t from, On&& on) {
  bool in_string = false;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{' || c == ']' || c == '}' || c == ',') {
      if (!on(c, i)) return false;
    }
  }
  return true;
}

}  // namespace helpers

#endif  // QV_HELPERS_JSON_JSON_SCAN_H_
