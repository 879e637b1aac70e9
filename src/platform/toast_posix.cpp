// POSIX side of toast.h: no system sound here; see the header.
#include "platform/toast.h"

namespace platform {

NoticeSound notice_sound() noexcept { return NoticeSound::display_bell; }

}  // namespace platform
