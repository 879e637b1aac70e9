// Windows side of toast.h.
#include <windows.h>

#include "platform/toast.h"

namespace platform {

NoticeSound notice_sound() noexcept {
  return MessageBeep(MB_OK) != 0 ? NoticeSound::played : NoticeSound::failed;
}

}  // namespace platform
