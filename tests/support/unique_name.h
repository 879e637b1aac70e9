// Names no other test run has used, for what outlives a test process: the
// registry of the machine, named mutexes, lock files. Header-only.
#ifndef QV_TESTS_SUPPORT_UNIQUE_NAME_H_
#define QV_TESTS_SUPPORT_UNIQUE_NAME_H_

#include <array>
#include <string>

#include "platform/platform.h"

namespace qvtest {

// `prefix` followed by twelve random digits.
inline std::string unique_name(const std::string& prefix) {
  std::array<unsigned char, 12> bytes;
  platform::random_bytes(bytes);
  std::string name = prefix;
  for (unsigned char b : bytes) name += static_cast<char>('0' + b % 10);
  return name;
}

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_UNIQUE_NAME_H_
