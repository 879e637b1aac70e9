// Code points written out (" 0628 064E") for the layout tests' messages.
#ifndef QV_TESTS_TOOLKIT_CODE_POINTS_H_
#define QV_TESTS_TOOLKIT_CODE_POINTS_H_

#include <cstdio>
#include <string>

namespace qv_test {

inline std::string codes(const std::u32string& s) {
  std::string out;
  char buf[16];
  for (char32_t c : s) {
    std::snprintf(buf, sizeof buf, " %04X", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

}  // namespace qv_test

#endif  // QV_TESTS_TOOLKIT_CODE_POINTS_H_
