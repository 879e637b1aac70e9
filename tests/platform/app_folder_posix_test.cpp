// Where the app folder lives on Linux: the XDG data home, and the one-time
// move of the folder that earlier versions kept in the home folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "support/test_env.h"

namespace {

using namespace qvtest;

class AppFolderTest : public ::testing::Test {
 protected:
  fs::path home() const { return tmp_.path() / "home"; }
  fs::path old_folder() const { return home() / "Velmora"; }
  fs::path xdg_default() const { return home() / ".local" / "share"; }

  TempDir tmp_;
  ScopedEnv home_{"HOME", utf8(tmp_.path() / "home")};
  ScopedEnv appdata_{"APPDATA", std::nullopt};
  ScopedEnv xdg_{"XDG_DATA_HOME", std::nullopt};
};

TEST_F(AppFolderTest, BaseFollowsXdgDataHomeWhenAbsolute) {
  struct Case {
    const char* label;
    std::optional<std::string> xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {"unset", std::nullopt, xdg_default()},
      {"empty", "", xdg_default()},
      {"relative is ignored", "rel/share", xdg_default()},
      {"absolute", utf8(tmp_.path() / "xdg"), tmp_.path() / "xdg"},
  };
  for (const Case& c : cases) {
    ScopedEnv guard("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(platform::app_data_base(), c.expected) << c.label;
    EXPECT_EQ(platform::app_folder("Velmora"), c.expected / "Velmora")
        << c.label;
  }
  EXPECT_FALSE(fs::exists(home())) << "a plain look-up creates nothing";
}

TEST_F(AppFolderTest, OldFolderIsMovedOnceWithEverythingInIt) {
  fs::create_directories(old_folder() / "data");
  write_file(old_folder() / "data" / "notes.json", "[\r\n {\"id\": 1}\r\n]");
  write_file(old_folder() / "links_cache.json", "{}");

  const fs::path moved = platform::app_folder("Velmora");
  EXPECT_EQ(moved, xdg_default() / "Velmora");
  EXPECT_FALSE(fs::exists(old_folder()));
  EXPECT_EQ(read_file(moved / "data" / "notes.json"), "[\r\n {\"id\": 1}\r\n]");
  EXPECT_EQ(read_file(moved / "links_cache.json"), "{}");

  // A folder made later in the home folder is left alone: the move is once.
  fs::create_directories(old_folder() / "data");
  EXPECT_EQ(platform::app_folder("Velmora"), moved);
  EXPECT_TRUE(fs::exists(old_folder() / "data"));
}

TEST_F(AppFolderTest, ExistingNewFolderWinsAndNothingMoves) {
  fs::create_directories(old_folder() / "data");
  fs::create_directories(xdg_default() / "Velmora");
  EXPECT_EQ(platform::app_folder("Velmora"), xdg_default() / "Velmora");
  EXPECT_TRUE(fs::exists(old_folder() / "data"));
}

TEST_F(AppFolderTest, HomeFolderWithoutOurDataIsNotTaken) {
  // Someone's own folder that happens to carry the name.
  fs::create_directories(old_folder() / "photos");
  EXPECT_EQ(platform::app_folder("Velmora"), xdg_default() / "Velmora");
  EXPECT_TRUE(fs::exists(old_folder() / "photos"));
}

TEST_F(AppFolderTest, FailedMoveKeepsUsingTheOldFolder) {
  fs::create_directories(old_folder() / "data");
  write_file(old_folder() / "data" / "notes.json", "[]");
  // The new place cannot be made, even by root: its parent is a file.
  write_file(tmp_.path() / "not-a-folder", "");
  ScopedEnv guard("XDG_DATA_HOME", utf8(tmp_.path() / "not-a-folder"));
  EXPECT_EQ(platform::app_folder("Velmora"), old_folder());
  EXPECT_EQ(read_file(old_folder() / "data" / "notes.json"), "[]");
}

TEST_F(AppFolderTest, MoveAcrossFileSystemsFailsSafely) {
  // /dev/shm is a tmpfs: rename() from the scratch folder to it is refused
  // with EXDEV when the scratch folder lives on another file system.
  struct stat a {
  }, b{};
  if (::stat("/dev/shm", &b) != 0 || ::stat(tmp_.path().c_str(), &a) != 0 ||
      a.st_dev == b.st_dev) {
    GTEST_SKIP() << "no second file system to move across";
  }
  TempDir other_marker;  // only for a unique name
  const fs::path xdg = fs::path("/dev/shm") / other_marker.path().filename();
  fs::create_directories(old_folder() / "data");
  write_file(old_folder() / "data" / "notes.json", "[]");
  {
    ScopedEnv guard("XDG_DATA_HOME", utf8(xdg));
    EXPECT_EQ(platform::app_folder("Velmora"), old_folder());
  }
  EXPECT_EQ(read_file(old_folder() / "data" / "notes.json"), "[]");
  fs::remove_all(xdg);
}

}  // namespace
