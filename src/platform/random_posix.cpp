// POSIX side of random_bytes: the kernel's getrandom(), which blocks only
// until the pool has been seeded once after boot.
#include <sys/random.h>

#include <cerrno>
#include <system_error>

#include "platform/platform.h"

namespace platform {

void random_bytes(std::span<unsigned char> out) {
  unsigned char* p = out.data();
  std::size_t left = out.size();
  // Large requests may come back short, and a signal may interrupt the
  // wait for seeding; both just mean "ask again for the rest".
  while (left > 0) {
    ssize_t n = ::getrandom(p, left, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace platform
