#include "common/html_refs.h"

#include "common/html_refs_internal.h"
#include "platform/utf8.h"

namespace common {
namespace {

// The longest name in the table has 32 characters, ";" included.
constexpr std::size_t kLongestName = 32;

// The replacements of numeric references 0x80-0x9F (Windows-1252); zero
// where the value stays as it is.
constexpr char32_t kC1[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

// The character of a numeric reference's value, by the HTML5 rules.
char32_t numeric_character(char32_t value, bool overflow) {
  if (overflow || value == 0 || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return 0xFFFD;
  }
  if (value >= 0x80 && value <= 0x9F && kC1[value - 0x80] != 0) {
    return kC1[value - 0x80];
  }
  return value;
}

// A numeric reference at text[at] ("&#..."): its length and character,
// or 0 when there are no digits (then the text stays).
std::size_t numeric_reference(std::string_view text, std::size_t at,
                              std::string& out) {
  std::size_t i = at + 2;
  bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t first_digit = i;
  char32_t value = 0;
  bool overflow = false;
  while (i < text.size()) {
    int d = hex ? hex_value(text[i])
                : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) break;
    if (!overflow) {
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
      if (value > 0x10FFFF) overflow = true;
    }
    ++i;
  }
  if (i == first_digit) return 0;
  if (i < text.size() && text[i] == ';') ++i;
  platform::append_utf8(out, numeric_character(value, overflow));
  return i - at;
}

// A named reference at text[at]: the longest name of the table that the
// text continues with. Gives its length, or 0 when none matches.
std::size_t named_reference(std::string_view text, std::size_t at,
                            std::string& out) {
  // Names are letters and digits, with an optional closing ";".
  std::size_t end = at + 1;
  while (end < text.size() && end - at - 1 < kLongestName &&
         is_alnum(text[end])) {
    ++end;
  }
  if (end < text.size() && text[end] == ';' && end - at - 1 < kLongestName) {
    ++end;
  }
  for (std::size_t len = end - at - 1; len > 0; --len) {
    if (auto value = _named_reference(text.substr(at + 1, len))) {
      out.append(*value);
      return len + 1;
    }
  }
  return 0;
}

}  // namespace

std::string decode_html_references(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    std::size_t used = 0;
    if (amp + 1 < text.size() && text[amp + 1] == '#') {
      used = numeric_reference(text, amp, out);
    } else {
      used = named_reference(text, amp, out);
    }
    if (used == 0) {
      out.push_back('&');
      used = 1;
    }
    i = amp + used;
  }
  return out;
}

}  // namespace common
