#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/xvfb.h"

extern char** environ;

namespace qvtest {

std::optional<XvfbServer> start_xvfb(const std::string& screen,
                                     bool terminate) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-nolisten",
                                   "tcp",  "-screen",    "0", screen};
  if (terminate) argv.emplace_back("-terminate");
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ) !=
      0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string number;
  char c;
  while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (pid <= 0) return std::nullopt;
  XvfbServer server{pid, ":" + number};
  if (number.empty()) {
    stop_xvfb(server);
    return std::nullopt;
  }
  return server;
}

void stop_xvfb(const XvfbServer& server) {
  if (server.pid <= 0) return;
  ::kill(static_cast<pid_t>(server.pid), SIGTERM);
  int status = 0;
  ::waitpid(static_cast<pid_t>(server.pid), &status, 0);
}

}  // namespace qvtest
