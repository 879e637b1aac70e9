// The program lock on POSIX when the runtime folder cannot be trusted: a
// "qorvane-<uid>" folder in the temporary folder that someone else could
// enter (a squatter's) is passed over, and the lock is taken in the data
// folder instead, so two copies never share that folder unguarded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/instance.h"
#include "support/test_env.h"
#include "support/unique_name.h"

namespace {

namespace fs = std::filesystem;

class ProgramLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(squatted());
    // Made first, by someone who left it open to all.
    ASSERT_EQ(::chmod(squatted().c_str(), 0777), 0);
  }
  fs::path squatted() const {
    return dir_.path() / "tmp" / ("qorvane-" + std::to_string(::getuid()));
  }
  fs::path data() const { return dir_.path() / "data"; }

  qvtest::TempDir dir_;
  qvtest::ScopedEnv runtime_{"XDG_RUNTIME_DIR", std::nullopt};
  qvtest::ScopedEnv tmp_{"TMPDIR", qvtest::utf8(dir_.path() / "tmp")};
  const std::string program_ = qvtest::unique_name("QvLock");
};

TEST_F(ProgramLockTest, ASquattedRuntimeFolderMovesTheLockToTheData) {
  platform::ProgramClaim first = platform::claim_program(program_, "t", data());
  ASSERT_EQ(first.claim, platform::Claim::first) << first.why;
  EXPECT_TRUE(fs::exists(data() / ("VLM_app_" + program_ + ".lock")));
  // Nothing of ours in the squatter's folder.
  EXPECT_TRUE(fs::is_empty(squatted()));
  // The lock is held: the next claim, in any process, is a later copy.
  EXPECT_EQ(platform::claim_program(program_, "t", data()).claim,
            platform::Claim::later);
  // Another program's lock is its own.
  EXPECT_EQ(platform::claim_program(program_ + "B", "t", data()).claim,
            platform::Claim::first);
}

TEST_F(ProgramLockTest, NoLockAnywhereIsNoLockNotAFirstCopy) {
  // A data folder that cannot be made: a file stands in its way.
  qvtest::write_file(dir_.path() / "file", "x");
  platform::ProgramClaim claim =
      platform::claim_program(program_, "t", dir_.path() / "file" / "data");
  EXPECT_EQ(claim.claim, platform::Claim::no_lock);
  EXPECT_EQ(claim.copy, nullptr);
  EXPECT_NE(claim.why.find("cannot create the data folder: "),
            std::string::npos)
      << claim.why;
  EXPECT_EQ(claim.why.find(qvtest::utf8(dir_.path())), std::string::npos);
}

TEST_F(ProgramLockTest, ATrustedRuntimeFolderLeavesTheDataFolderAlone) {
  fs::permissions(squatted(), fs::perms::owner_all);
  platform::ProgramClaim first = platform::claim_program(program_, "t", data());
  ASSERT_EQ(first.claim, platform::Claim::first);
  ASSERT_NE(first.copy, nullptr);
  EXPECT_FALSE(fs::exists(data()));
  EXPECT_TRUE(fs::exists(squatted() / ("VLM_app_" + program_ + ".lock")));
  EXPECT_EQ(platform::claim_program(program_, "t", data()).claim,
            platform::Claim::later);
  EXPECT_FALSE(fs::exists(data()));
}

}  // namespace
