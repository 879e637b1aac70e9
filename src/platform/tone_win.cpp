#include <windows.h>

#include "platform/tone.h"

namespace platform {

bool play_tone(int hz, int ms) noexcept {
  if (hz < TONE_MIN_HZ || hz > TONE_MAX_HZ || ms <= 0) return false;
  // Beep is synchronous: it returns when the tone has ended.
  return Beep(static_cast<DWORD>(hz), static_cast<DWORD>(ms)) != 0;
}

}  // namespace platform
