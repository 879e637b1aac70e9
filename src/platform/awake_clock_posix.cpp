#include <time.h>

#include "platform/awake_clock.h"

namespace platform {

double awake_seconds() noexcept {
  timespec ts{};
  // CLOCK_BOOTTIME would count the suspend that is to be told apart.
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) +
         static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace platform
