// ASCII case folding for names that are ASCII by rule (colour names, host
// names, option values). Unlike std::tolower it never depends on the
// locale, so UTF-8 bytes always pass unchanged. Any thread.
#ifndef QV_PLATFORM_ASCII_H_
#define QV_PLATFORM_ASCII_H_

#include <string>
#include <string_view>

namespace platform {

// `s` with the ASCII capitals A-Z made small; every other byte stays.
inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace platform

#endif  // QV_PLATFORM_ASCII_H_
