// The background mode through run(), as a program: "--background" shows
// no window but a toast, and a second copy of the job ends at once while
// the first runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "standalone/child_posix.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

class BackgroundModeTest : public qvtest::ProgramTest {
 protected:
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(dir_.path())};
  qvtest::ScopedEnv log_{"QV_PROBE_LOG", qvtest::utf8(dir_.path() / "log")};
  // Long enough for a second copy to start and end on a loaded machine.
  qvtest::ScopedEnv seconds_{"QV_PROBE_SECONDS", "12"};

  std::string log() const {
    return qvtest::read_file(dir_.path() / "log").value_or("");
  }
  static std::vector<std::string> background() {
    return {QV_PROBE_PATH, "--background", "BackgroundProbe"};
  }
};

TEST_F(BackgroundModeTest, AHiddenRootAToastAndOneCopyOfTheJob) {
  ASSERT_NE(x_.get(), nullptr);
  qvtest::Child first(background());
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(qvtest::wait_for([&] { return log() == "toast\n"; }));
  // The toast shows in its corner (it is placed once Tk has measured it,
  // so wait for where it settles); the root does not show.
  auto in_corner = [&](const auto& t) {
    std::vector<int> g = x_.geometry(t.id);
    return g.size() == 4 && g[0] + g[2] == 1280 - 20 &&
           g[1] + g[3] == 1024 - 60;
  };
  EXPECT_TRUE(qvtest::wait_for([&] {
    bool shown = false;
    for (const auto& t : x_.tops("Toplevel")) {
      if (!t.viewable || !t.override_redirect) continue;
      if (!in_corner(t)) return false;
      shown = true;
    }
    return shown;
  }));
  EXPECT_TRUE(x_.shown("BackgroundProbe").empty());

  qvtest::Child second(background());
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(log(), "toast\nalready running\n");
  EXPECT_TRUE(first.running());

  // The first ends with its toast; then the job may run again.
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(log(), "toast\nalready running\ndone\n");
  qvtest::Child third(background());
  EXPECT_EQ(third.wait(), 0);
  EXPECT_EQ(log(), "toast\nalready running\ndone\ntoast\ndone\n");
}

}  // namespace
