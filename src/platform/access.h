// Whether the system's screen reader (or another assistive program) is
// listening, so that the accessibility adapter is loaded and started only
// then and costs nothing otherwise. On Linux: the AT-SPI bus's status
// (org.a11y.Status on the session bus: ScreenReaderEnabled or IsEnabled,
// which Orca and the desktop's settings set), asked without starting any
// service. On Windows: the system's screen-reader flag
// (SPI_GETSCREENREADER), which Narrator, NVDA and JAWS set.
//
// Any thread. Blocks for at most `timeout_ms` on Linux (a bus that does
// not answer counts as no reader). Never throws: failure to ask is the
// answer "no".
#ifndef QV_PLATFORM_ACCESS_H_
#define QV_PLATFORM_ACCESS_H_

namespace platform {

bool screen_reader_listening(int timeout_ms = 500) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_ACCESS_H_
