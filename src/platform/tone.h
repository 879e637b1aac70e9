// A short sine tone through the system's sound output, for alerts.
// Implemented in tone_win.cpp (Beep from kernel32) and tone_posix.cpp (a
// generated 16-bit PCM WAV played by the first of pw-play, paplay and aplay
// that plays it; each is started directly with an argument list, never
// through a shell).
//
// Any thread. Blocks the caller while the tone sounds: at least `ms` when it
// played; on POSIX a player that has not ended by `ms` + 1000 ms is killed
// and counts as failed. Never throws: failure is the result alone, so the
// caller can fall back to another signal (the display's bell) and do its own
// waiting.
#ifndef QV_PLATFORM_TONE_H_
#define QV_PLATFORM_TONE_H_

namespace platform {

// The lowest and highest frequencies Beep accepts; the same on every system.
inline constexpr int TONE_MIN_HZ = 37;
inline constexpr int TONE_MAX_HZ = 32767;

// Plays a sine tone of `hz` for `ms` milliseconds and returns once it has
// been played. False when nothing could be played: `hz` outside
// [TONE_MIN_HZ, TONE_MAX_HZ], `ms` not positive, no player or sound device,
// a player that failed or hung, or Beep refused.
bool play_tone(int hz, int ms) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_TONE_H_
