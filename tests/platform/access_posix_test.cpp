// Whether a screen reader listens, asked of the real AT-SPI bus launcher
// (at-spi2-core) on a private D-Bus session, its status set as Orca sets
// it, with gdbus.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/access.h"
#include "platform/platform.h"

extern char** environ;

namespace {

// Starts argv[0] (found on PATH) with argv; its output, when asked for,
// read to the end or for `lines` lines. Gives the pid, or -1.
pid_t spawn(const std::vector<std::string>& argv, std::string* out,
            long lines = 1L << 30) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (out) {
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  if (out) {
    close(fds[1]);
    char buf[512];
    ssize_t n;
    // Up to `lines` lines: a daemon that forks keeps the pipe open.
    while (std::count(out->begin(), out->end(), '\n') < lines &&
           (n = read(fds[0], buf, sizeof buf)) > 0) {
      out->append(buf, n);
    }
    close(fds[0]);
  }
  return pid;
}

std::string run(const std::vector<std::string>& argv, long lines = 1L << 30) {
  std::string out;
  pid_t pid = spawn(argv, &out, lines);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return out;
}

class ScreenReaderStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/dbus-daemon") ||
        !std::filesystem::exists(kLauncher)) {
      GTEST_SKIP() << "dbus-daemon or at-spi2-core missing";
    }
    saved_bus_ = platform::env("DBUS_SESSION_BUS_ADDRESS");
    saved_backend_ = platform::env("GSETTINGS_BACKEND");
    std::string out = run({"dbus-daemon", "--session", "--fork",
                           "--print-address=1", "--print-pid=1"},
                          2);
    std::size_t nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos) << out;
    bus_ = out.substr(0, nl);
    bus_pid_ = std::stoi(out.substr(nl + 1));
    platform::set_env("DBUS_SESSION_BUS_ADDRESS", bus_);
    // The desktop's settings stay out of it.
    platform::set_env("GSETTINGS_BACKEND", "memory");
  }
  void TearDown() override {
    if (launcher_pid_ > 0) {
      kill(launcher_pid_, SIGTERM);
      waitpid(launcher_pid_, nullptr, 0);
    }
    if (bus_pid_ > 0) kill(bus_pid_, SIGTERM);
    platform::set_env("DBUS_SESSION_BUS_ADDRESS", saved_bus_);
    platform::set_env("GSETTINGS_BACKEND", saved_backend_);
  }

  bool launcher_on_bus() {
    return run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                "--object-path", "/org/freedesktop/DBus", "--method",
                "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus"})
               .find("true") != std::string::npos;
  }

  static constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";
  std::string bus_;
  pid_t bus_pid_ = -1, launcher_pid_ = -1;
  std::optional<std::string> saved_bus_, saved_backend_;
};

TEST_F(ScreenReaderStatusTest, FollowsTheBusStatusAndStartsNothing) {
  // Nobody on the bus: no reader, and the launcher is not started for us.
  EXPECT_FALSE(platform::screen_reader_listening());
  EXPECT_FALSE(launcher_on_bus());

  launcher_pid_ = spawn({kLauncher}, nullptr);
  ASSERT_GT(launcher_pid_, 0);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!launcher_on_bus() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(launcher_on_bus());
  run({"gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
       "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties.Set",
       "org.a11y.Status", "IsEnabled", "<false>"});
  EXPECT_FALSE(platform::screen_reader_listening());

  run({"gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
       "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties.Set",
       "org.a11y.Status", "ScreenReaderEnabled", "<true>"});
  EXPECT_TRUE(platform::screen_reader_listening());
}

TEST_F(ScreenReaderStatusTest, NoSessionBusIsNoReader) {
  platform::set_env("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  EXPECT_FALSE(platform::screen_reader_listening(200));
}

}  // namespace
