// The one POSIX spawner: what a started program inherits (no signal
// disposition, no blocked signal, none of our descriptors), where it runs
// (its own group or session), and that a failed exec reaches the caller.
#include "platform/spawn_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using platform::posix::SpawnOptions;

// The standard output of `args` run to its end.
std::string output_of(const std::vector<std::string>& args) {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  SpawnOptions options;
  options.out = fds[1];
  pid_t pid = platform::posix::spawn(args[0], args, options);
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
  ::close(fds[0]);
  platform::posix::reap(pid);
  return out;
}

// The hexadecimal mask after `field` ("SigIgn:") in /proc/<pid>/status.
std::string status_field(const std::string& status, const std::string& field) {
  std::size_t at = status.find("\n" + field);
  if (at == std::string::npos) return "missing";
  at += field.size() + 1;
  while (status[at] == '\t' || status[at] == ' ') ++at;
  return status.substr(at, status.find('\n', at) - at);
}

TEST(SpawnPosix, TheProgramStartsWithDefaultSignalsAndAnEmptyMask) {
  struct sigaction ignore = {}, old_term = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGTERM, &ignore, &old_term), 0);
  sigset_t usr1, old_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr1, &old_mask), 0);

  std::string status = output_of({"/bin/cat", "/proc/self/status"});

  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  ::sigaction(SIGTERM, &old_term, nullptr);
  // glibc's posix_spawn leaves the signals it reserves for itself (32 up
  // to SIGRTMIN) ignored; every signal a program may use is at default.
  unsigned long long ignored =
      std::stoull(status_field(status, "SigIgn:"), nullptr, 16);
  for (int sig = 32; sig < SIGRTMIN; ++sig) ignored &= ~(1ULL << (sig - 1));
  EXPECT_EQ(ignored, 0u) << status_field(status, "SigIgn:");
  EXPECT_EQ(status_field(status, "SigBlk:"), "0000000000000000");
}

TEST(SpawnPosix, NoneOfOurDescriptorsReachesTheProgram) {
  qvtest::TempDir dir;
  const fs::path marker = dir.path() / "inherited-marker";
  // Opened without close-on-exec, as a library might.
  int fd = ::open(marker.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 3);
  std::string listing = output_of({"/bin/ls", "-l", "/proc/self/fd/"});
  ::close(fd);
  EXPECT_NE(listing.find("/dev/"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("inherited-marker"), std::string::npos) << listing;
}

TEST(SpawnPosix, AFailedExecReachesTheCallerWithItsReason) {
  qvtest::TempDir dir;
  const fs::path plain = dir.path() / "not-executable";
  std::ofstream(plain) << "#!/bin/sh\necho ran\n";
  ::chmod(plain.c_str(), 0644);
  struct Case {
    std::string path;
    int err;
  };
  for (const Case& c : {Case{(dir.path() / "missing").string(), ENOENT},
                        Case{plain.string(), EACCES}}) {
    try {
      platform::posix::spawn(c.path, {c.path});
      ADD_FAILURE() << c.path << " started";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), c.err) << c.path;
    }
  }
  EXPECT_THROW(platform::posix::spawn("/bin/echo", {"/bin/echo", {"a\0b", 3}}),
               std::system_error);
}

TEST(SpawnPosix, TheProgramRunsInTheGroupOrSessionAsked) {
  struct Case {
    SpawnOptions::Group group;
    bool own_group;
    bool own_session;
  };
  for (const Case& c : {Case{SpawnOptions::Group::same, false, false},
                        Case{SpawnOptions::Group::own_group, true, false},
                        Case{SpawnOptions::Group::own_session, true, true}}) {
    SpawnOptions options;
    options.group = c.group;
    pid_t pid =
        platform::posix::spawn("/bin/sleep", {"/bin/sleep", "30"}, options);
    EXPECT_EQ(::getpgid(pid) == pid, c.own_group);
    EXPECT_EQ(::getsid(pid) == pid, c.own_session);
    ::kill(pid, SIGKILL);
    platform::posix::reap(pid);
  }
}

TEST(SpawnPosix, ADetachedStartAnswersWhetherItRan) {
  qvtest::TempDir dir;
  EXPECT_FALSE(platform::spawn_detached({(dir.path() / "missing").string()}));
  EXPECT_FALSE(platform::spawn_detached({}));
  EXPECT_TRUE(platform::spawn_detached({"/bin/true"}));
}

}  // namespace
