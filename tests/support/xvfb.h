// An X server of a test's own: Xvfb started on a free display number,
// which it reports once it is ready (-displayfd). The one way the tests
// start one, for Tk tests (tk_fixture.h) and for whole programs watched
// from outside (standalone/child_posix.h).
//
// Main thread only. Never throws except std::bad_alloc.
#ifndef QV_TESTS_SUPPORT_XVFB_H_
#define QV_TESTS_SUPPORT_XVFB_H_

#include <optional>
#include <string>

namespace qvtest {

struct XvfbServer {
  long pid = -1;
  std::string display;  // ":N"
};

// Starts Xvfb with one screen of `screen` ("1280x1024x24"); with
// `terminate` it ends by itself when its last client goes. Nullopt where
// there is no Xvfb (always on Windows) or it did not start.
std::optional<XvfbServer> start_xvfb(const std::string& screen, bool terminate);

// Ends the server and waits for it.
void stop_xvfb(const XvfbServer& server);

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_XVFB_H_
