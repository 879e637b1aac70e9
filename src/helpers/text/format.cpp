#include "helpers/text/format.h"

#include <charconv>
#include <cmath>

namespace helpers {
namespace {

// Fixed-point with `decimals` digits after the point: exact, locale-free,
// ties to even.
std::string fixed(double x, int decimals) {
  // The longest finite double has 309 integer digits.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed,
                         decimals);
  return std::string(buf, r.ptr);
}

// Commas between groups of three digits of the integer part.
std::string grouped(const std::string& s) {
  std::size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
  std::size_t end = start;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  std::string out = s.substr(0, start);
  for (std::size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) out += ',';
    out += s[i];
  }
  return out + s.substr(end);
}

}  // namespace

std::string human(double n) {
  for (const char* unit : {"B", "KB", "MB", "GB", "TB"}) {
    if (n < 1024) return fixed(n, 1) + " " + unit;
    n /= 1024;
  }
  return fixed(n, 1) + " PB";
}

std::string money(double x) {
  if (std::isnan(x) || x != std::floor(x)) {
    std::string s = grouped(fixed(x, 2));
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  return grouped(fixed(x, 0));
}

}  // namespace helpers
