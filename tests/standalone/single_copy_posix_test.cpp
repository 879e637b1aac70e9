// One copy of a program per user: a second start brings the first copy's
// window forward and ends at once without a window or a file of its own;
// a copy killed outright never keeps the next from starting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "standalone/child_posix.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

class SingleCopyTest : public qvtest::ProgramTest {
 protected:
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(dir_.path() / "first")};
  // Nothing answers there: the footer and the update check stay offline.
  qvtest::ScopedEnv site_{"QORVANE_SITE_URL", "https://127.0.0.1:9"};

  std::vector<Window> windows() const { return x_.shown("StickyNotes"); }

  // A window of our own above everything, holding the focus.
  Window cover() {
    Display* d = x_.get();
    Window w =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1280, 1024, 0, 0, 0);
    XMapRaised(d, w);
    XSync(d, False);
    qvtest::wait_for([&] {
      XWindowAttributes a{};
      XGetWindowAttributes(d, w, &a);
      return a.map_state == IsViewable;
    });
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    return w;
  }

  // Starts a second copy with an empty data folder of its own; expects it
  // to end with 0 having made nothing there and no window.
  void start_second() {
    const fs::path data = dir_.path() / "second";
    fs::create_directories(data);
    qvtest::ScopedEnv appdata("APPDATA", qvtest::utf8(data));
    qvtest::Child second({QV_STICKY_NOTES});
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.wait(), 0);
    EXPECT_TRUE(fs::is_empty(data));
    EXPECT_LE(windows().size(), 1u);
  }
};

TEST_F(SingleCopyTest, ASecondStartRaisesTheFirstAndEnds) {
  ASSERT_NE(x_.get(), nullptr);
  qvtest::Child first({QV_STICKY_NOTES});
  ASSERT_TRUE(qvtest::wait_for([&] { return windows().size() == 1; }));
  const Window window = windows()[0];

  // Iconified (as far as a display without a window manager knows) and
  // covered, with the focus elsewhere.
  XUnmapWindow(x_.get(), window);
  Window other = cover();
  ASSERT_TRUE(qvtest::wait_for([&] { return windows().empty(); }));
  ASSERT_FALSE(x_.focus_in(window));

  start_second();
  EXPECT_TRUE(first.running());
  // De-iconified, on top of the stack and focused.
  EXPECT_TRUE(qvtest::wait_for([&] {
    std::vector<Window> stack = x_.stack();
    return windows().size() == 1 && !stack.empty() && stack.back() == window &&
           x_.focus_in(window);
  }));
  XDestroyWindow(x_.get(), other);
  XSync(x_.get(), False);
}

TEST_F(SingleCopyTest, AKilledCopyNeverBlocksTheNext) {
  ASSERT_NE(x_.get(), nullptr);
  {
    qvtest::Child first({QV_STICKY_NOTES});
    ASSERT_TRUE(qvtest::wait_for([&] { return windows().size() == 1; }));
    first.kill(SIGKILL);
    EXPECT_EQ(first.wait(), -1);
  }
  ASSERT_TRUE(qvtest::wait_for([&] { return windows().empty(); }));
  qvtest::Child next({QV_STICKY_NOTES});
  ASSERT_TRUE(qvtest::wait_for([&] { return windows().size() == 1; }));
  EXPECT_TRUE(next.running());
  // And it hears later copies on the socket the killed one left behind.
  start_second();
  EXPECT_TRUE(next.running());
}

// A runtime folder someone else made first is not trusted; the lock then
// lives in the data folder, so a second copy on the same data still ends.
// When no lock can be had at all the program does not start.
TEST_F(SingleCopyTest, ASquattedRuntimeFolderStillAllowsOneCopyOnly) {
  ASSERT_NE(x_.get(), nullptr);
  const fs::path tmp = dir_.path() / "tmp";
  const fs::path squatted = tmp / ("qorvane-" + std::to_string(::getuid()));
  fs::create_directories(squatted);
  fs::permissions(squatted, fs::perms::all);
  qvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  qvtest::ScopedEnv tmpdir("TMPDIR", qvtest::utf8(tmp));

  qvtest::Child first({QV_STICKY_NOTES});
  ASSERT_TRUE(qvtest::wait_for([&] { return windows().size() == 1; }));
  qvtest::Child second({QV_STICKY_NOTES});
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.wait(), 0);
  EXPECT_TRUE(first.running());
  EXPECT_EQ(windows().size(), 1u);
  EXPECT_TRUE(fs::is_empty(squatted));

  // No data folder to lock in: no window, status 1.
  qvtest::write_file(dir_.path() / "file", "x");
  qvtest::ScopedEnv appdata("APPDATA", qvtest::utf8(dir_.path() / "file"));
  qvtest::Child unlocked({QV_STICKY_NOTES});
  ASSERT_TRUE(unlocked.started());
  EXPECT_EQ(unlocked.wait(), 1);
  EXPECT_EQ(windows().size(), 1u);
}

}  // namespace
