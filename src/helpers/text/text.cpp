#include "helpers/text/text.h"

#include <algorithm>
#include <array>

namespace helpers {

bool is_space(long cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 ||
         cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
         (cp >= 0x1C && cp <= 0x1F);
}

std::string_view trim(std::string_view s) {
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t next = start;
    if (!is_space(decode_utf8(s, next))) break;
    start = next;
  }
  std::size_t end = start;
  for (std::size_t i = start; i < s.size();) {
    long cp = decode_utf8(s, i);
    if (!is_space(cp)) end = i;
  }
  return s.substr(start, end - start);
}

namespace {

// How many bytes of white space end `s`.
std::size_t trailing_space_bytes(std::string_view s) {
  // Every white space character in UTF-8, longest forms first. A match
  // ending the text is a whole code point as decode_utf8 reads it: each
  // starts with a lead byte, where forward decoding always begins anew.
  static constexpr std::string_view kMultiByte[] = {
      "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
      "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
      "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80", "\xC2\x85",     "\xC2\xA0"};
  std::size_t end = s.size();
  while (end > 0) {
    auto last = static_cast<unsigned char>(s[end - 1]);
    if (last < 0x80) {
      if (!is_space(last)) break;
      --end;
      continue;
    }
    std::string_view head = s.substr(0, end);
    std::size_t before = end;
    for (std::string_view space : kMultiByte) {
      if (head.ends_with(space)) {
        end -= space.size();
        break;
      }
    }
    if (end == before) break;
  }
  return s.size() - end;
}

}  // namespace

std::string_view first_code_points(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t count = 0; count < n && i < s.size(); ++count) {
    decode_utf8(s, i);
  }
  return s.substr(0, i);
}

std::string_view first_line_of_trimmed(std::string_view s, std::size_t n) {
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t next = start;
    if (!is_space(decode_utf8(s, next))) break;
    start = next;
  }
  // Only the end of the whole text is trimmed; white space before the
  // first line break stays part of the line.
  std::string_view rest = s.substr(start);
  rest.remove_suffix(trailing_space_bytes(rest));
  std::size_t i = 0;
  for (std::size_t count = 0; count < n && i < rest.size(); ++count) {
    if (rest[i] == '\n') break;
    decode_utf8(rest, i);
  }
  return rest.substr(0, i);
}

}  // namespace helpers
