#include "helpers/num.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <vector>

namespace helpers {

namespace {

// The zero of every run of decimal digits (general category Nd) in Unicode
// 14.0, as listed by Python's unicodedata. Each run holds the digits 0 to 9
// at consecutive code points, so a digit's value is its distance from the
// nearest zero below it.
constexpr std::array<char32_t, 66> kDigitZeros = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,
    0x0B66,  0x0BE6,  0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,
    0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,  0x1A80,
    0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,
    0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0,
    0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0,
    0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0,
    0x1E950, 0x1FBF0,
};

static_assert(std::is_sorted(kDigitZeros.begin(), kDigitZeros.end()));

// The value 0-9 of a decimal digit of any script, or -1.
int digit_value(char32_t c) {
  auto after = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), c);
  if (after == kDigitZeros.begin()) return -1;
  char32_t offset = c - *(after - 1);
  return offset < 10 ? static_cast<int>(offset) : -1;
}

// Unicode's White_Space property.
bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Strict UTF-8 decoding: overlong forms, surrogates, values past U+10FFFF
// and cut-off sequences all fail.
bool decode_utf8(std::string_view text, std::vector<char32_t>& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](std::size_t k) {
      return static_cast<unsigned char>(text[k]);
    };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    std::size_t len;
    char32_t c;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
      len = 2, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      len = 3, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      len = 4, c = lead & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (text.size() - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    out.push_back(c);
    i += len;
  }
  return true;
}

// The power of ten of the leading non-zero digit of a validated, non-zero
// ASCII number, clamped so that absurd exponents cannot overflow.
long long magnitude(std::string_view ascii) {
  std::size_t e = ascii.find_first_of("eE");
  std::string_view mantissa = ascii.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t k = e + 1;
    bool negative = ascii[k] == '-';
    if (ascii[k] == '+' || ascii[k] == '-') ++k;
    for (; k < ascii.size(); ++k) {
      exponent = std::min(exponent * 10 + (ascii[k] - '0'), 1'000'000'000LL);
    }
    if (negative) exponent = -exponent;
  }
  std::size_t dot = mantissa.find('.');
  if (dot == std::string_view::npos) dot = mantissa.size();
  std::size_t first = mantissa.find_first_of("123456789");
  long long position = first < dot ? static_cast<long long>(dot - first - 1)
                                   : -static_cast<long long>(first - dot);
  return position + exponent;
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  std::string without_commas;
  without_commas.reserve(text.size());
  // A comma byte never occurs inside a multi-byte UTF-8 sequence, so it can
  // go before decoding.
  for (char c : text) {
    if (c != ',') without_commas.push_back(c);
  }
  std::vector<char32_t> chars;
  if (!decode_utf8(without_commas, chars)) return std::nullopt;

  auto begin = chars.begin();
  auto end = chars.end();
  while (begin != end && is_space(*begin)) ++begin;
  while (end != begin && is_space(*(end - 1))) --end;
  if (begin == end) return std::nullopt;

  // Rebuild the text in ASCII while checking the grammar:
  //   [+-] (digits ["." digits*] | "." digits) [(e|E) [+-] digits]
  std::string ascii;
  auto it = begin;
  auto take_digits = [&] {
    std::size_t count = 0;
    for (; it != end; ++it, ++count) {
      int d = digit_value(*it);
      if (d < 0) break;
      ascii.push_back(static_cast<char>('0' + d));
    }
    return count;
  };
  // from_chars takes '-' but not '+'.
  if (*it == '+' || *it == '-') {
    if (*it == '-') ascii.push_back('-');
    ++it;
  }
  std::size_t mantissa_digits = take_digits();
  if (it != end && *it == '.') {
    ascii.push_back('.');
    ++it;
    mantissa_digits += take_digits();
  }
  if (mantissa_digits == 0) return std::nullopt;
  if (it != end && (*it == 'e' || *it == 'E')) {
    ascii.push_back('e');
    ++it;
    if (it != end && (*it == '+' || *it == '-')) {
      ascii.push_back(static_cast<char>(*it));
      ++it;
    }
    if (take_digits() == 0) return std::nullopt;
  }
  if (it != end) return std::nullopt;

  double value = 0.0;
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too small to represent rounds to zero, as any calculator would; too
    // large has no usable value.
    if (magnitude(ascii) >= 0) return std::nullopt;
    return ascii[0] == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

}  // namespace helpers
