// Windows side of toast.h.
#include <windows.h>

#include "platform/toast.h"

namespace platform {

bool notice_sound() noexcept { return MessageBeep(MB_OK) != 0; }

}  // namespace platform
