// Scratch folders and environment overrides for tests that touch the file
// system or the environment. Header-only; main thread only.
#ifndef QV_TESTS_PLATFORM_TEST_ENV_H_
#define QV_TESTS_PLATFORM_TEST_ENV_H_

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/platform.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"

namespace qvtest {

namespace fs = std::filesystem;

// `path` as UTF-8 text (the form platform::set_env takes), and back.
using platform::u8path;
using platform::utf8;

// The bytes of the file at `path`, or nullopt when it cannot be read.
using platform::read_file;

// Creates or overwrites the file at `path` with exactly `bytes`.
inline void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + utf8(path));
}

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object goes away.
class TempDir {
 public:
  TempDir() {
    std::array<unsigned char, 8> bytes;
    platform::random_bytes(bytes);
    std::string name = "qv-test-";
    for (unsigned char b : bytes) {
      name.push_back("0123456789abcdef"[b >> 4]);
      name.push_back("0123456789abcdef"[b & 15]);
    }
    path_ = fs::temp_directory_path() / name;
    fs::create_directories(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    // Tests may leave folders read-only; give the rights back first.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code ignored;
      fs::permissions(it->path(), fs::perms::owner_all,
                      fs::perm_options::add | fs::perm_options::nofollow,
                      ignored);
    }
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Sets (or with nullopt removes) an environment variable for the lifetime
// of the object, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)), old_(platform::env(name_)) {
    platform::set_env(name_, value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { platform::set_env(name_, old_); }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// True when this process may write into a folder without write rights, as
// root or an administrator can. Tests of permission failures skip then.
inline bool ignores_write_protection(const fs::path& scratch) {
  fs::path probe_dir = scratch / "write-probe";
  fs::create_directories(probe_dir);
  fs::permissions(
      probe_dir,
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove);
  bool wrote = false;
  {
    std::ofstream probe(probe_dir / "probe");
    wrote = static_cast<bool>(probe);
  }
  fs::permissions(probe_dir, fs::perms::owner_all, fs::perm_options::add);
  fs::remove_all(probe_dir);
  return wrote;
}

// True when this process can read a file without read rights.
inline bool ignores_read_protection(const fs::path& scratch) {
  fs::path probe = scratch / "read-probe";
  write_file(probe, "x");
  fs::permissions(probe, fs::perms::none, fs::perm_options::replace);
  bool read = static_cast<bool>(std::ifstream(probe));
  fs::permissions(probe, fs::perms::owner_all, fs::perm_options::add);
  fs::remove(probe);
  return read;
}

// True when this process can make symbolic links in `scratch` (Windows
// gives that right to few users). Tests of linked files skip otherwise.
inline bool makes_symlinks(const fs::path& scratch) {
  fs::path probe = scratch / "link-probe";
  std::error_code ec;
  fs::create_symlink("target", probe, ec);
  bool made = !ec;
  fs::remove(probe, ec);
  return made;
}

// True when a full disk can be faked here: a save's temporary file made a
// link to /dev/full, where every write fails with "no space left" (Linux;
// not under Wine, which makes no links).
inline bool fakes_full_disk(const fs::path& scratch) {
  std::error_code ec;
  return fs::exists("/dev/full", ec) && makes_symlinks(scratch);
}

// Runs the test in `dir`, where anything a shell ran relative to the
// working folder would show; the old working folder comes back at the end.
class ScopedCwd {
 public:
  explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~ScopedCwd() { fs::current_path(old_); }

 private:
  fs::path old_;
};

}  // namespace qvtest

#endif  // QV_TESTS_PLATFORM_TEST_ENV_H_
