// A save killed at any moment must leave the previous or the new file
// whole. A child process saves in a loop and is killed with SIGKILL at
// varied points; the parent then checks what is on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "helpers/store/json_store.h"
#include "support/test_env.h"

namespace {

using helpers::Json;

constexpr const char* kName = "crash.json";

// Save number `seq` stores {"seq": seq, "items": <one of two big lists>}:
// large enough that a kill often lands inside the write or the flush, and
// numbered so the parent knows exactly which saves may be on disk.
class Values {
 public:
  Values() {
    for (int list = 0; list < 2; ++list) {
      Json items = Json::array();
      for (int i = 0; i < 3000; ++i) {
        items.push_back("سطر رقم " + std::to_string(i) +
                        (list == 0 ? " من القائمة الأولى" : " من الثانية"));
      }
      items_[list] = std::move(items);
    }
  }
  Json at(long seq) const {
    return Json::object({{"seq", seq}, {"items", items_[seq % 2]}});
  }

 private:
  Json items_[2];
};

// Keeps saving values first, first + 1, ... and writes one byte to `done_fd`
// after each save has returned. Never returns.
[[noreturn]] void save_forever(const Values& values, long first, int done_fd) {
  try {
    for (long seq = first;; ++seq) {
      helpers::save_json(kName, values.at(seq));
      const char done = 1;
      if (::write(done_fd, &done, 1) != 1) ::_exit(3);
    }
  } catch (...) {
    ::_exit(2);
  }
}

// Kills and reaps the child on every way out of a test iteration, so a
// failed assertion cannot leave it running.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) kill_and_wait();
  }
  // The wait status.
  int kill_and_wait() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

TEST(CrashSaveTest, KilledSaveLeavesTheOldOrTheNewFileWhole) {
  qvtest::TempDir tmp;
  qvtest::ScopedEnv appdata("APPDATA", qvtest::utf8(tmp.path()));
  const Values values;
  const Json sentinel = "no usable file";

  long on_disk = 0;
  helpers::save_json(kName, values.at(on_disk));

  for (int round = 0; round < 200; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    const long first = on_disk + 1;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipe_fds[0]);
      save_forever(values, first, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    Child child(pid);

    // Let 0, 1 or 2 saves finish, then a varied pause of up to 0.6 ms, so
    // the kill falls at different stages of the save under way.
    const long wait_for = round % 3;
    long done = 0;
    char byte;
    while (done < wait_for && ::read(pipe_fds[0], &byte, 1) == 1) ++done;
    ASSERT_EQ(done, wait_for) << "the saving process stopped by itself";
    const timespec pause{0, (round * 37 % 600) * 1000L};
    ::nanosleep(&pause, nullptr);
    const int status = child.kill_and_wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving process stopped by itself, status " << status;

    // Bytes already in the pipe count saves that returned before the kill.
    char bytes[64];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], bytes, sizeof bytes)) > 0) done += n;
    ::close(pipe_fds[0]);

    // Save `last_done` returned (or, with none, the file is as before); the
    // next one may have got as far as replacing the file.
    const long last_done = first + done - 1;
    const Json loaded = helpers::load_json(kName, sentinel);
    ASSERT_NE(loaded, sentinel) << "round " << round;
    ASSERT_TRUE(loaded.is_object()) << "round " << round;
    const long seq = loaded.value("seq", -1L);
    ASSERT_TRUE(seq == last_done || seq == last_done + 1)
        << "round " << round << ": found save " << seq << ", expected "
        << last_done << " or " << last_done + 1;
    // Not ASSERT_EQ: a mismatch would print thousands of lines.
    ASSERT_TRUE(loaded == values.at(seq)) << "round " << round;
    on_disk = seq;
  }
}

}  // namespace
