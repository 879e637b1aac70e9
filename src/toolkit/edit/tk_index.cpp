#include "toolkit/edit/tk_index.h"

#include "toolkit/interp.h"

namespace tk::edit {

int tk_units(const std::u32string& s, int slots) {
  int u = 0;
  for (int k = 0; k < slots && k < static_cast<int>(s.size()); ++k) {
    u += s[static_cast<std::size_t>(k)] > 0xFFFF ? 2 : 1;
  }
  return u;
}

int slot_of_units(const std::u32string& s, int units) {
  int u = 0, k = 0;
  while (k < static_cast<int>(s.size()) && u < units) {
    u += s[static_cast<std::size_t>(k)] > 0xFFFF ? 2 : 1;
    ++k;
  }
  return k;
}

std::string tk_index(int line, int units) {
  return std::to_string(line) + "." + std::to_string(units);
}

std::string tk_end_of(int line, const std::u32string& text) {
  int units = 0;
  for (char32_t c : text) {
    if (c == U'\n') {
      ++line;
      units = 0;
    } else {
      units += c > 0xFFFF ? 2 : 1;
    }
  }
  return tk_index(line, units);
}

std::pair<int, int> parse_tk_index(const std::string& idx) {
  auto dot = idx.find('.');
  if (dot == std::string::npos) return {1, int_of(idx)};
  return {int_of(idx.substr(0, dot)), int_of(idx.substr(dot + 1))};
}

}  // namespace tk::edit
