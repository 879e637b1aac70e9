// QuickLauncher and platform::open_path starting real programs: small
// shell scripts that write the path they were started as into a marker
// file beside them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/opener.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "tools_daily/quick_launcher.h"

namespace {

namespace fs = std::filesystem;
using tools_daily::QuickLauncher;

// Writes an executable script into `dir` that records "$0" in
// dir/marker.
fs::path make_script(const fs::path& dir, const std::string& name) {
  fs::path script = dir / name;
  qvtest::write_file(script,
                     "#!/bin/sh\n"
                     "printf '%s' \"$0\" > \"$(dirname \"$0\")/marker\"\n");
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// The marker's content once a started script has written it. The bound
// is generous: it only keeps a broken launch from hanging the test.
std::optional<std::string> wait_for_marker(const fs::path& dir) {
  for (int i = 0; i < 3000; ++i) {
    auto text = qvtest::read_file(dir / "marker");
    if (text && !text->empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using qvtest::ScopedCwd;

class QuickLauncherPosixTest : public qvtest::TkTest {
 protected:
  qvtest::TempDir data_;
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(data_.path())};
  qvtest::TempDir dir_;
};

TEST_F(QuickLauncherPosixTest, LaunchRunsAnExecutableAndSkipsMissingFiles) {
  fs::path script = make_script(dir_.path(), "start me.sh");
  tk::Widget page = tk::make(root_, "frame");
  QuickLauncher tool;  // the system's opener
  tool.build(page);
  tool.add(script.string());
  tool.add((dir_.path() / "deleted.sh").string());
  tool.launch();
  EXPECT_EQ(tool.status.cget("text"), "اتفتح 1 ✔");
  EXPECT_EQ(wait_for_marker(dir_.path()), script.string());
}

TEST(OpenPath, ShellMetacharactersInANameRunThatFileOnly) {
  const std::string names[] = {
      "a b 'c' \"d\" & e; $(touch pwned) `touch pwned2` | f > g.sh",
      "-dash.sh",
      "~tilde *.sh",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    qvtest::TempDir dir;
    ScopedCwd cwd(dir.path());
    make_script(dir.path(), name);
    // Relative, as a hand-written item may be: the opener must not take
    // "-dash.sh" for an option.
    EXPECT_TRUE(platform::open_path(name));
    auto marker = wait_for_marker(dir.path());
    ASSERT_TRUE(marker);
    EXPECT_EQ(fs::path(*marker).filename().string(), name);
    std::vector<std::string> only = {name, "marker"};
    std::sort(only.begin(), only.end());
    EXPECT_EQ(names_in(dir.path()), only);
  }
}

TEST(OpenPath, ReportsWhatCannotBeStarted) {
  qvtest::TempDir dir;
  fs::path script = make_script(dir.path(), "real.sh");
  // Marked executable, but no format the system can run.
  fs::path junk = dir.path() / "junk";
  qvtest::write_file(junk, "\x01\x02\x03 not a program");
  fs::permissions(junk, fs::perms::owner_all);
  const std::string cases[] = {
      "",
      (dir.path() / "missing.sh").string(),
      script.string() + std::string(1, '\0') + "tail",
      junk.string(),
  };
  for (const std::string& path : cases) {
    EXPECT_FALSE(platform::open_path(path)) << path;
  }
}

}  // namespace
