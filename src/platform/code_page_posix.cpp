// POSIX side of code_page.h, through iconv.
#include <iconv.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/fd_posix.h"

namespace platform {

using posix::throw_errno;

std::string decode_cp1256(std::string_view bytes) {
  iconv_t cd = ::iconv_open("UTF-8", "CP1256");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw_errno(errno, "iconv CP1256");
  std::string out;
  // Each byte becomes at most three bytes of UTF-8.
  out.resize(bytes.size() * 3 + 4);
  char* in_p = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* out_p = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (::iconv(cd, &in_p, &in_left, &out_p, &out_left) ==
        static_cast<std::size_t>(-1)) {
      int e = errno;
      if (e == E2BIG) {
        std::size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        out_p = out.data() + used;
        out_left = out.size() - used;
        continue;
      }
      ::iconv_close(cd);
      throw_errno(e, "iconv CP1256");
    }
  }
  ::iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace platform
