// The clock of the time the computer was awake: it stops while the system
// is suspended or hibernating, and no change of the system's date and time
// moves it. Set against the system clock it tells a period that the
// computer slept through from one it was awake for.
// Implemented in awake_clock_posix.cpp (CLOCK_MONOTONIC, which does not
// count suspend on Linux) and awake_clock_win.cpp
// (QueryUnbiasedInterruptTime).
//
// Any thread. Never fails.
#ifndef QV_PLATFORM_AWAKE_CLOCK_H_
#define QV_PLATFORM_AWAKE_CLOCK_H_

namespace platform {

// Seconds, with fractions, of awake time since an unspecified start (the
// system's boot on both systems); never goes back.
double awake_seconds() noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_AWAKE_CLOCK_H_
