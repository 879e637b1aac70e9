// Steps that are the same on every system, shared by the *_posix.cpp and
// *_win.cpp files so that each exists once: reading Tk's window ids, the
// deadlines of waits, and the errno values of a failed write. Not for
// code outside src/platform.
//
// Any thread. Never throws.
#ifndef QV_PLATFORM_PORTABLE_H_
#define QV_PLATFORM_PORTABLE_H_

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/platform.h"

namespace platform::portable {

using Clock = std::chrono::steady_clock;

// A window id as Tk prints it ("0x" and hexadecimal digits; an X window
// or a Windows handle). Nullopt for anything else, zero included.
inline std::optional<std::uintptr_t> parse_window_id(std::string_view text) {
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
    return std::nullopt;
  std::uintptr_t id = 0;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data() + 2, last, id, 16);
  if (ec != std::errc() || end != last || id == 0) return std::nullopt;
  return id;
}

// The moment `seconds` from now. Negative, NaN and absurdly long time-outs
// become something a clock can hold (now, or about 30 years).
inline Clock::time_point deadline_after(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  seconds = std::min(seconds, 1e9);
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(seconds));
}

// Whole milliseconds left until `deadline`, rounded up so a wait of that
// length never ends early; 0 once it has passed; at most `cap` (the
// largest wait the system call takes).
inline long long ms_until(Clock::time_point deadline, long long cap) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                  deadline - Clock::now())
                  .count();
  if (left <= 0) return 0;
  return std::min<long long>(left + 1, cap);
}

// The kind of a write error given as an errno value (the POSIX calls, and
// the file system library on any system). Over quota is a full disk to
// the user.
inline WriteFault errno_write_fault(const std::error_code& code) noexcept {
  if (code == std::errc::no_space_on_device) return WriteFault::disk_full;
#ifdef EDQUOT
  if (code == std::error_condition(EDQUOT, std::generic_category())) {
    return WriteFault::disk_full;
  }
#endif
  if (code == std::errc::permission_denied ||
      code == std::errc::operation_not_permitted ||
      code == std::errc::read_only_file_system) {
    return WriteFault::no_permission;
  }
  return WriteFault::other;
}

}  // namespace platform::portable

#endif  // QV_PLATFORM_PORTABLE_H_
