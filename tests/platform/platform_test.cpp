#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/portable.h"
#include "support/test_env.h"

// Inside qvtest, so its scratch folders and file helpers (test_env.h)
// need no using-declarations.
namespace qvtest {
namespace {

TEST(EnvTest, SetReadAndRemove) {
  const std::string name = "QV_PLATFORM_TEST_VARIABLE";
  // Removes the variable now and restores its earlier state at the end, which also covers the
  // direct set_env calls in the loop.
  ScopedEnv guard(name, std::nullopt);
  EXPECT_EQ(platform::env(name), std::nullopt);

  // An empty value is set, not missing; Arabic text survives the trip
  // through the system's own encoding.
  const std::optional<std::string> values[] = {"plain", "مجلد البيانات", "",
                                               "after empty", std::nullopt};
  // The order matters, as each value replaces the one before: the empty string must clear a longer
  // text, a text must replace the empty one, and the closing nullopt must remove a variable that
  // is set.
  for (const auto& value : values) {
    platform::set_env(name, value);
    EXPECT_EQ(platform::env(name), value) << value.value_or("(unset)");
  }
}

TEST(AppDataBaseTest, AppdataWinsWhenSet) {
  TempDir tmp;
  // Both folders are only named, not created, so the existence checks at the end can tell whether
  // a look-up made them.
  const fs::path appdata = tmp.path() / u8path("التطبيقات");
  const fs::path home = tmp.path() / u8path("المنزل");
  // HOME is the POSIX home, USERPROFILE the Windows one; setting both lets
  // one test hold on either system.
  ScopedEnv posix_home("HOME", utf8(home));
  ScopedEnv windows_home("USERPROFILE", utf8(home));
  // A value inherited from the user's session could put the base outside the home folder on Linux
  // and break the prefix check below.
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  // The later checks mean something only if the override took effect, so the test stops here
  // otherwise.
  ASSERT_EQ(platform::home_dir(), home);
  {
    ScopedEnv guard("APPDATA", utf8(appdata));
    EXPECT_EQ(platform::app_data_base(), appdata);
    EXPECT_EQ(platform::app_folder("Velmora"), appdata / "Velmora");
  }
  // Without APPDATA the system's own place is used: somewhere in the home
  // folder, the same whether the variable is empty or unset.
  fs::path unset, empty;
  {
    ScopedEnv guard("APPDATA", std::nullopt);
    unset = platform::app_data_base();
  }
  {
    ScopedEnv guard("APPDATA", "");
    empty = platform::app_data_base();
  }
  EXPECT_EQ(unset, empty);
  // rfind with position 0 can match only at the start, so a result of 0 means the path begins with
  // the home folder.
  EXPECT_EQ(utf8(unset).rfind(utf8(home), 0), 0u) << unset;
  // Looking the folder up must not create it.
  EXPECT_FALSE(fs::exists(appdata));
  EXPECT_FALSE(fs::exists(home));
}

TEST(AppDataBaseTest, HomeFallsBackToTheSystemRecord) {
  for (const std::optional<std::string>& value :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    // An empty variable must count as missing. Taken literally it would give an empty path, which
    // is not absolute.
    ScopedEnv posix_home("HOME", value);
    ScopedEnv windows_home("USERPROFILE", value);
    ScopedEnv appdata("APPDATA", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    const fs::path home = platform::home_dir();
    // The system's record need not exist on disk (nobody's is
    // /nonexistent), but it is a full path, not the "." of last resort.
    EXPECT_TRUE(home.is_absolute()) << home;
    EXPECT_EQ(utf8(platform::app_data_base()).rfind(utf8(home), 0), 0u);
  }
}

TEST(ExecutablePathTest, NamesThisTestProgram) {
  const fs::path exe = platform::executable_path();
  EXPECT_TRUE(exe.is_absolute()) << exe;
  EXPECT_TRUE(fs::is_regular_file(exe)) << exe;
  // stem() drops a suffix such as .exe, so one name fits both systems. It must match the name the
  // test program is built under.
  EXPECT_EQ(exe.stem(), "qv_platform_test");
}

class AtomicWriteTest : public ::testing::Test {
 protected:
  TempDir tmp_;
};

TEST_F(AtomicWriteTest, ReplacesTheWholeFileAndLeavesNoTmp) {
  std::string all_bytes(256 * 4096, '\0');
  for (std::size_t i = 0; i < all_bytes.size(); ++i) {
    // Multiplying by 7, an odd number, takes each 256-byte block through all 256 values, and i /
    // 256 shifts each block by one from the last: byte 0 is 0, byte 1 is 7, byte 256 is 1. A
    // swapped or repeated neighbouring block would therefore show, as would any newline
    // translation.
    all_bytes[i] = static_cast<char>(i * 7 + i / 256);
  }
  struct Case {
    const char* label;
    std::optional<std::string> old_target;
    std::optional<std::string> stale_tmp;
    std::string bytes;
  };
  // The longer leftovers catch a write that does not truncate: "short" over 10000 old bytes, or
  // "fresh" over a 50000-byte tmp, would otherwise keep a tail of the old content.
  const Case cases[] = {
      {"new file", std::nullopt, std::nullopt, "first"},
      {"longer old file", std::string(10000, 'x'), std::nullopt, "short"},
      {"longer stale tmp", "old", std::string(50000, 'g'), "fresh"},
      {"empty content", "old", std::nullopt, ""},
      {"every byte value, megabytes", "old", std::nullopt, all_bytes},
  };
  const fs::path target = tmp_.path() / "store.json";
  const fs::path tmp = tmp_.path() / "store.json.tmp";
  for (const Case& c : cases) {
    // The cases share both paths, so each starts by clearing what the one before left; nullopt
    // then means the file is absent.
    fs::remove(target);
    fs::remove(tmp);
    if (c.old_target) write_file(target, *c.old_target);
    if (c.stale_tmp) write_file(tmp, *c.stale_tmp);

    platform::atomic_write(target, tmp, c.bytes);

    EXPECT_EQ(read_file(target), c.bytes) << c.label;
    EXPECT_FALSE(fs::exists(tmp)) << c.label;
  }
}

TEST_F(AtomicWriteTest, WorksInAnArabicNamedFolder) {
  const fs::path dir = tmp_.path() / u8path("ملاحظات يومية");
  fs::create_directories(dir);
  const fs::path target = dir / u8path("بيانات.json");
  const std::string content = "{\"نص\": \"سلام\"}";

  platform::atomic_write(target, dir / u8path("بيانات.json.tmp"), content);

  EXPECT_EQ(read_file(target), content);
  // Reading back through the same path would succeed even if the name were garbled the same way
  // both times. Listing the folder shows the name actually stored, and that no temporary file
  // remains.
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename());
  }
  EXPECT_EQ(names, std::vector<fs::path>{u8path("بيانات.json")});
}

TEST_F(AtomicWriteTest, FailureThrowsAndLeavesTheTargetAlone) {
  const fs::path plain = tmp_.path() / "plain-file";
  write_file(plain, "plain content");
  const fs::path busy_dir = tmp_.path() / "busy-dir";
  fs::create_directories(busy_dir);
  write_file(busy_dir / "keep.txt", "kept");
  const fs::path kept = tmp_.path() / "kept.json";

  struct Case {
    const char* label;
    fs::path target;
    fs::path tmp;
    std::function<void()> arrange;
  };
  // The failures strike at different points. In the first two and the last, the tmp path cannot be
  // opened as a file; in the third, tmp can be written but a non-empty folder cannot be replaced
  // by it.
  const Case cases[] = {
      {"missing folder", tmp_.path() / "missing" / "a.json",
       tmp_.path() / "missing" / "a.json.tmp", [] {}},
      {"parent is a regular file", plain / "a.json", plain / "a.json.tmp",
       [] {}},
      {"target is a non-empty folder", busy_dir, tmp_.path() / "busy.tmp",
       [] {}},
      {"tmp is a non-empty folder", kept, busy_dir,
       [&] { write_file(kept, "old whole content"); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_THROW(platform::atomic_write(c.target, c.tmp, "new content"),
                 std::system_error)
        << c.label;
  }
  // Checked after the loop, so no case may have created the missing parent or damaged a file that
  // another case relies on.
  EXPECT_FALSE(fs::exists(tmp_.path() / "missing"));
  EXPECT_EQ(read_file(plain), "plain content");
  EXPECT_EQ(read_file(busy_dir / "keep.txt"), "kept");
  EXPECT_EQ(read_file(kept), "old whole content");
}

TEST_F(AtomicWriteTest, ReadOnlyFolderThrowsAndKeepsTheOldFile) {
  if (qvtest::ignores_write_protection(tmp_.path())) {
    GTEST_SKIP() << "this process writes through write protection";
  }
  const fs::path dir = tmp_.path() / "locked";
  fs::create_directories(dir);
  write_file(dir / "a.json", "old");
  // The folder can still be listed and entered, but no entry can be added or renamed. The file
  // a.json keeps its own write right, so a fallback that wrote straight into it would succeed and
  // fail this test.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec,
                  fs::perm_options::replace);

  EXPECT_THROW(
      platform::atomic_write(dir / "a.json", dir / "a.json.tmp", "new"),
      std::system_error);

  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(read_file(dir / "a.json"), "old");
}

TEST(RandomBytesTest, FillsEveryByteWithFreshValues) {
  // Starting from all-zero and all-one buffers, an aligned 8-byte run still
  // equal to the fill after the call means it was skipped (or, once in
  // 2^64, bad luck).
  for (std::size_t size :
       {std::size_t{8}, std::size_t{4096}, std::size_t{(1 << 20) + 8}}) {
    // Both fills are needed: a call that merely zeroed the buffer would pass against 0xFF and fail
    // only against 0x00.
    for (unsigned char fill : {0x00, 0xFF}) {
      std::vector<unsigned char> buffer(size, fill);
      platform::random_bytes(buffer);
      const std::vector<unsigned char> untouched(8, fill);
      // All sizes are multiples of 8, so the last run ends exactly at the buffer's end. The
      // largest, 1048584 bytes, leaves 8 bytes after a round megabyte, where filling in chunks
      // could stop short.
      for (std::size_t at = 0; at < size; at += 8) {
        // ASSERT ends the test at the first skipped run; the largest buffer alone has 131073 of
        // them to report.
        ASSERT_FALSE(
            std::equal(untouched.begin(), untouched.end(), buffer.begin() + at))
            << "size " << size << " offset " << at;
      }
    }
  }
}

TEST(RandomBytesTest, CallsDifferAndEmptyIsFine) {
  std::vector<unsigned char> a(32), b(32);
  platform::random_bytes(a);
  platform::random_bytes(b);
  // Two honest 32-byte results agree by chance once in 2^256, so equality means repeated output.
  EXPECT_NE(a, b);
  EXPECT_NO_THROW(platform::random_bytes({}));
}

// The steps both systems share (portable.h).
TEST(PortableTest, WindowIds) {
  const std::pair<const char*, std::optional<std::uintptr_t>> cases[] = {
      {"0x1a00007", 0x1a00007}, {"0XFF", 0xff},         {"0x0", std::nullopt},
      {"0x", std::nullopt},     {"1a", std::nullopt},   {"0x1g", std::nullopt},
      {"", std::nullopt},       {"0x-1", std::nullopt},
  };
  for (const auto& [text, id] : cases) {
    EXPECT_EQ(platform::portable::parse_window_id(text), id) << text;
  }
}

TEST(PortableTest, DeadlinesNeverEndAWaitEarly) {
  using platform::portable::deadline_after;
  using platform::portable::ms_until;
  // Rounded up, and capped at what the system call takes.
  const long long left = ms_until(deadline_after(10), 1000000);
  EXPECT_GT(left, 9000);
  EXPECT_LE(left, 10001);
  EXPECT_EQ(ms_until(deadline_after(10), 50), 50);
  for (double odd : {-1.0, 0.0, std::nan("")}) {
    EXPECT_EQ(ms_until(deadline_after(odd), 1000), 0) << odd;
  }
  // An absurd time-out still gives a moment a clock can hold.
  EXPECT_EQ(ms_until(deadline_after(1e300), 1000), 1000);
}

TEST(PortableTest, ErrnoWriteFaults) {
  using platform::WriteFault;
  const std::pair<std::errc, WriteFault> cases[] = {
      {std::errc::no_space_on_device, WriteFault::disk_full},
      {std::errc::permission_denied, WriteFault::no_permission},
      {std::errc::operation_not_permitted, WriteFault::no_permission},
      {std::errc::read_only_file_system, WriteFault::no_permission},
      {std::errc::io_error, WriteFault::other},
  };
  for (const auto& [err, fault] : cases) {
    EXPECT_EQ(platform::portable::errno_write_fault(std::make_error_code(err)),
              fault)
        << static_cast<int>(err);
  }
}

}  // namespace
}  // namespace qvtest
