#include "helpers/text/num.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <vector>

#include "helpers/text/text.h"

namespace helpers {

namespace {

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
  std::vector<long> chars;
  for (std::size_t i = 0; i < without_commas.size();) {
    long c = decode_utf8(without_commas, i);
    if (c < 0) return std::nullopt;
    chars.push_back(c);
  }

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
      int d = decimal_digit(*it);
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
