#include <windows.h>

#include "platform/awake_clock.h"

namespace platform {

double awake_seconds() noexcept {
  // In 100 ns units, without the time spent in sleep or hibernation
  // (QueryInterruptTime and QueryPerformanceCounter include it).
  ULONGLONG t = 0;
  if (!QueryUnbiasedInterruptTime(&t)) return 0;
  return static_cast<double>(t) * 1e-7;
}

}  // namespace platform
