#include <windows.h>

#include "platform/access.h"

namespace platform {

bool screen_reader_listening(int /*timeout_ms*/) noexcept {
  BOOL on = FALSE;
  if (!SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0)) return false;
  return on != FALSE;
}

}  // namespace platform

namespace platform::access {

Result<std::unique_ptr<Adapter>> start_adapter(Host&) {
  return fail(FailureKind::unavailable, "no screen-reader adapter is built");
}

}  // namespace platform::access
