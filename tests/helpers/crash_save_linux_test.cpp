// A save killed at every system call it makes, one after the other, must
// leave the old or the new file whole. Random kill points rarely land in
// the short stretch between creating a file and finishing its write; here
// the child runs under ptrace and is killed at its n-th system call stop
// for every n, so every stretch between two system calls gets its turn.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "helpers/store/json_store.h"
#include "support/test_env.h"

namespace {

using helpers::Json;

constexpr const char* kName = "stepped.json";
constexpr int kNoTrace = 4;

Json big_value(const std::string& label) {
  Json items = Json::array();
  for (int i = 0; i < 2000; ++i) {
    items.push_back(label + " رقم " + std::to_string(i));
  }
  return Json::object({{"label", label}, {"items", std::move(items)}});
}

// Runs one save of `value` in a traced child and kills it when it reaches
// its `kill_at`-th system call stop (entries and exits both count). Gives
// the number of stops the child went through, or nullopt when tracing is
// not allowed here.
std::optional<long> save_until_stop(const Json& value, long kill_at) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kNoTrace);
    ::raise(SIGSTOP);
    try {
      helpers::save_json(kName, value);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }

  auto wait_child = [pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    return status;
  };
  int status = wait_child();
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoTrace) return std::nullopt;
  if (!WIFSTOPPED(status)) throw std::runtime_error("child did not stop");
  // EXITKILL: should this process die, the child goes with it.
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);

  long stops = 0;
  int pass_signal = 0;
  while (true) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass_signal);
    status = wait_child();
    if (WIFEXITED(status)) {
      if (WEXITSTATUS(status) != 0) throw std::runtime_error("save failed");
      return stops;
    }
    if (WIFSIGNALED(status)) throw std::runtime_error("child died");
    pass_signal = 0;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      if (++stops == kill_at) {
        ::kill(pid, SIGKILL);
        wait_child();
        return stops;
      }
    } else {
      pass_signal = WSTOPSIG(status);
    }
  }
}

TEST(CrashSaveTest, KilledAtEverySystemCallLeavesTheOldOrTheNewFileWhole) {
  qvtest::TempDir tmp;
  qvtest::ScopedEnv appdata("APPDATA", qvtest::utf8(tmp.path()));
  const Json old_value = big_value("القديم");
  const Json new_value = big_value("الجديد");

  helpers::save_json(kName, old_value);
  const std::optional<long> total = save_until_stop(new_value, -1);
  if (!total) GTEST_SKIP() << "ptrace is not allowed here";
  ASSERT_GT(*total, 0);
  ASSERT_TRUE(helpers::load_json(kName, nullptr) == new_value);

  // Names what is on disk without printing thousands of lines.
  auto on_disk = [&] {
    const Json loaded = helpers::load_json(kName, nullptr);
    if (loaded == old_value) return std::string("old");
    if (loaded == new_value) return std::string("new");
    return "something else: " + loaded.dump().substr(0, 80);
  };
  // Allocation can make one run take a few more or fewer system calls than
  // another, so stop n is only roughly the same point each time; what
  // must hold at every stop is that the file is one of the two.
  // Going a little past the measured count lets the last runs finish.
  int seen_old = 0, seen_new = 0;
  for (long kill_at = 1; kill_at <= *total + 16; ++kill_at) {
    helpers::save_json(kName, old_value);
    save_until_stop(new_value, kill_at);
    const std::string found = on_disk();
    ASSERT_TRUE(found == "old" || found == "new")
        << "killed at stop " << kill_at << ": " << found;
    ++(found == "old" ? seen_old : seen_new);
  }
  // The first stop comes before the save touches anything; the last runs
  // finish.
  EXPECT_GT(seen_old, 0);
  EXPECT_GT(seen_new, 0);
}

}  // namespace
