// The links cache is written as the data files are: only a plain file, a
// FIFO in its place never blocks the refresh, a link is written through to
// its target, and what the target held is copied aside first when it was
// no cache. The refresh runs against the real local server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/frame_env.h"
#include "common/links.h"
#include "common/links_internal.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using qvtest::FrameEnvironment;

::testing::Environment* const kFrame =
    ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

const std::string kNewCache =
    R"({"links": [["New", "https://new.example/"]], "donate_url": ""})";
const std::string kOldCache =
    R"({"links": [["Old", "https://old.example/"]], "donate_url": ""})";

class LinksCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Json page = Json::array({Json{
        {"content", Json{{"rendered", "<p>New | https://new.example/</p>"}}}}});
    FrameEnvironment::get().server().set_handler(
        qvtest::reply(200, page.dump()));
  }

  // What one refresh did.
  struct Run {
    bool ended_by_itself = false;
    bool wrote = false;
    bool called = false;
  };

  // Runs the refresh on a thread of its own. One that blocks is released
  // by opening `fifo` for reading, so that the test fails instead of
  // hanging.
  Run refresh(const fs::path& fifo) {
    auto state = std::make_shared<State>();
    std::thread worker([state, cache = cache_] {
      bool called = false;
      bool wrote = common::_refresh_links(common::LINKS_PAGE_API(), cache,
                                          [&called] { called = true; });
      std::lock_guard<std::mutex> lock(state->mutex);
      state->run.wrote = wrote;
      state->run.called = called;
      state->done = true;
      state->changed.notify_all();
    });
    Run run;
    {
      std::unique_lock<std::mutex> lock(state->mutex);
      // A generous bound for a refresh from 127.0.0.1, which takes well
      // under a second; only a blocked one reaches it.
      run.ended_by_itself = state->changed.wait_for(
          lock, std::chrono::seconds(30), [&] { return state->done; });
    }
    if (!run.ended_by_itself && !fifo.empty()) {
      int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      worker.join();
      if (reader >= 0) ::close(reader);
    } else {
      worker.join();
    }
    Run got = state->run;
    got.ended_by_itself = run.ended_by_itself;
    return got;
  }

  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    Run run;
  };

  qvtest::TempDir dir_;
  const fs::path app_ = dir_.path() / "Velmora";
  const fs::path synced_ = dir_.path() / "synced";
  const fs::path cache_ = app_ / "links_cache.json";
  const fs::path kept_ = app_ / "links_cache.json.bad";
};

TEST_F(LinksCacheTest, WrittenAsTheDataFilesAre) {
  struct Case {
    const char* what;
    std::function<void()> lay;
    bool written;
    fs::file_type cache_type;  // of the cache's own entry afterwards
    fs::path target;           // where a written cache lands
    // What the target holds afterwards (nullopt: not a plain file).
    std::optional<std::string> target_bytes;
    // The copy kept beside the cache (nullopt: none was made).
    std::optional<std::string> kept;
    fs::path fifo;  // a FIFO that could block the writer
  };
  const fs::path mine = synced_ / "mine.txt";
  const fs::path pipe = synced_ / "pipe";
  const Case cases[] = {
      {"a plain older cache (the control)",
       [&] { qvtest::write_file(cache_, kOldCache); },
       true,
       fs::file_type::regular,
       cache_,
       kNewCache,
       std::nullopt,
       {}},
      {"a plain file of other text",
       [&] { qvtest::write_file(cache_, "my own list"); },
       true,
       fs::file_type::regular,
       cache_,
       kNewCache,
       "my own list",
       {}},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(cache_.c_str(), 0644), 0); }, false,
       fs::file_type::fifo, cache_, std::nullopt, std::nullopt, cache_},
      {"a link to a FIFO",
       [&] {
         ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
         fs::create_symlink(pipe, cache_);
       },
       false, fs::file_type::symlink, pipe, std::nullopt, std::nullopt, pipe},
      {"a link to a file of the user's",
       [&] {
         qvtest::write_file(mine, "my own list");
         fs::create_symlink(mine, cache_);
       },
       true,
       fs::file_type::symlink,
       mine,
       kNewCache,
       "my own list",
       {}},
      {"a link to an older cache",
       [&] {
         qvtest::write_file(mine, kOldCache);
         fs::create_symlink(mine, cache_);
       },
       true,
       fs::file_type::symlink,
       mine,
       kNewCache,
       std::nullopt,
       {}},
      {"a link to nothing yet",
       [&] { fs::create_symlink(mine, cache_); },
       true,
       fs::file_type::symlink,
       mine,
       kNewCache,
       std::nullopt,
       {}},
      {"a link to a folder",
       [&] {
         fs::create_directories(synced_ / "folder");
         fs::create_symlink(synced_ / "folder", cache_);
       },
       false,
       fs::file_type::symlink,
       synced_ / "folder",
       std::nullopt,
       std::nullopt,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(app_);
    fs::remove_all(synced_);
    fs::create_directories(app_);
    fs::create_directories(synced_);
    c.lay();

    Run run = refresh(c.fifo);
    EXPECT_TRUE(run.ended_by_itself) << "the refresh blocked";
    EXPECT_EQ(run.wrote, c.written);
    EXPECT_EQ(run.called, c.written);
    EXPECT_EQ(fs::symlink_status(cache_).type(), c.cache_type);
    if (c.target_bytes) {
      EXPECT_EQ(qvtest::read_file(c.target), c.target_bytes);
    } else {
      EXPECT_FALSE(fs::is_regular_file(c.target));
      EXPECT_TRUE(fs::exists(fs::symlink_status(c.target)));
    }
    EXPECT_EQ(qvtest::read_file(kept_), c.kept);
  }
}

}  // namespace
