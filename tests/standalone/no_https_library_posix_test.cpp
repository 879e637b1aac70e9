// Without a loadable HTTPS library the program still starts: its page
// shows, each network request fails the way an offline one does, with
// one line in the failure log naming the library, and it keeps running.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/log/log.h"
#include "standalone/child_posix.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
  std::vector<std::string> out;
  std::istringstream in(qvtest::read_file(file).value_or(""));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool maps_libcurl(pid_t pid) {
  std::string maps =
      qvtest::read_file("/proc/" + std::to_string(pid) + "/maps").value_or("");
  return maps.find("libcurl") != std::string::npos;
}

// What a window manager sends when the user closes the window.
void ask_to_close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] =
      static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

class NoHttpsLibraryTest : public qvtest::ProgramTest {
 protected:
  const fs::path stand_in_ = dir_.path() / "missing" / "libcurl.so.4";
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(dir_.path() / "data")};
  qvtest::ScopedEnv libcurl_{"QV_LIBCURL", qvtest::utf8(stand_in_)};
  // Were the stand-in ignored, the requests would fail here for another
  // reason (connection refused) and not name it.
  qvtest::ScopedEnv site_{"QORVANE_SITE_URL", "https://127.0.0.1:9"};
};

TEST_F(NoHttpsLibraryTest, StickyNotesStartsShowsItsPageAndStaysOffline) {
  ASSERT_NE(x_.get(), nullptr);
  const fs::path log = helpers::log_file();
  qvtest::Child program({QV_STICKY_NOTES});
  ASSERT_TRUE(
      qvtest::wait_for([&] { return x_.shown("StickyNotes").size() == 1; }));

  // Both start-up requests, the links refresh and the update check, have
  // failed: one line each, naming the library that could not be loaded.
  auto failed = [&](const std::string& where) {
    int found = 0;
    for (const std::string& line : lines_of(log)) {
      if (line.find(" " + where + ": ") != std::string::npos) ++found;
    }
    return found;
  };
  ASSERT_TRUE(qvtest::wait_for(
      [&] { return failed("links refresh") + failed("site /version") == 2; }));
  std::vector<std::string> lines = lines_of(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(failed("links refresh"), 1);
  EXPECT_EQ(failed("site /version"), 1);
  for (const std::string& line : lines) {
    EXPECT_NE(line.find(stand_in_.string()), std::string::npos) << line;
  }

  // Offline, and still there with its page: no crash, no hang, and no
  // other libcurl mapped in its place.
  EXPECT_TRUE(program.running());
  EXPECT_FALSE(maps_libcurl(program.pid()));
  ASSERT_EQ(x_.shown("StickyNotes").size(), 1u);
  // Its event loop still answers: closed as a user closes it, it ends.
  ask_to_close(x_.get(), x_.shown("StickyNotes")[0]);
  EXPECT_EQ(program.wait(), 0);
}

}  // namespace
