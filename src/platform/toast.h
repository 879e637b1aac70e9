// The system's notice sound for pop-ups. Implemented in toast_win.cpp
// (MessageBeep with MB_OK) and toast_posix.cpp (no system sound of its
// own: the caller rings the display's bell, which only Tk reaches).
//
// Any thread. Never throws.
#ifndef QV_PLATFORM_TOAST_H_
#define QV_PLATFORM_TOAST_H_

namespace platform {

enum class NoticeSound {
  played,        // the system played it
  failed,        // the system could not: no sound then
  display_bell,  // no system sound here: ring the display's bell instead
};

// Plays the default system sound.
NoticeSound notice_sound() noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_TOAST_H_
