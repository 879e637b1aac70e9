// POSIX side of toast.h: no system sound here; see the header.
#include "platform/toast.h"

namespace platform {

bool notice_sound() noexcept { return false; }

}  // namespace platform
