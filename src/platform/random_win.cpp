// Windows side of random_bytes: the system-preferred generator of CNG.
#include <windows.h>
// windows.h first: bcrypt.h depends on it.
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace platform {

void random_bytes(std::span<unsigned char> out) {
  unsigned char* p = out.data();
  std::size_t left = out.size();
  while (left > 0) {
    // BCryptGenRandom counts in ULONG; large spans go in pieces.
    ULONG chunk =
        static_cast<ULONG>(std::min<std::size_t>(left, std::size_t{1} << 30));
    NTSTATUS status =
        BCryptGenRandom(nullptr, p, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) {
      // An NTSTATUS is not a Win32 error code; keep it in the message.
      char code[16];
      std::snprintf(code, sizeof code, "0x%08lX",
                    static_cast<unsigned long>(status));
      throw std::system_error(ERROR_GEN_FAILURE, std::system_category(),
                              std::string("BCryptGenRandom failed: ") + code);
    }
    p += chunk;
    left -= chunk;
  }
}

}  // namespace platform
