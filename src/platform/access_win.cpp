#include <windows.h>

#include "platform/access.h"

namespace platform {

bool screen_reader_listening(int /*timeout_ms*/) noexcept {
  BOOL on = FALSE;
  if (!SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0)) return false;
  return on != FALSE;
}

}  // namespace platform

// start_adapter: access_uia_win.cpp.
