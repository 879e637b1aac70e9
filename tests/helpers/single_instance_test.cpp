// single_instance: one holder of a job's lock, in this process and
// across processes, released when its holder ends.
#include "helpers/system/single_instance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "helpers/system/system_commands.h"
#include "platform/platform.h"
#include "support/test_env.h"
#include "support/unique_name.h"

namespace {

constexpr const char* kChildVar = "QV_SINGLE_INSTANCE_CHILD";

// This program started again by the tests below: asks for the job named
// in the variable, prints the answer and ends before any test runs.
[[maybe_unused]] const bool kIsChild = [] {
  std::optional<std::string> name = platform::env(kChildVar);
  if (!name) return false;
  std::fputs(helpers::single_instance(*name) ? "true" : "false", stdout);
  std::fflush(stdout);
  std::exit(0);
}();

class SingleInstanceTest : public ::testing::Test {
 protected:
  // The locks live in the user's runtime folder: a private one per test
  // (Windows uses named mutexes and ignores it).
  qvtest::TempDir dir_;
  qvtest::ScopedEnv runtime_{"XDG_RUNTIME_DIR", [this] {
                                std::filesystem::permissions(
                                    dir_.path(),
                                    std::filesystem::perms::owner_all);
                                return qvtest::utf8(dir_.path());
                              }()};

  // A new process that asks for `name` and ends; its answer.
  static std::string other_process(const std::string& name) {
    qvtest::ScopedEnv child(kChildVar, name);
    return helpers::run_out({qvtest::utf8(platform::executable_path())}, 60);
  }
};

TEST_F(SingleInstanceTest, TwiceInOneProcessTrueThenFalse) {
  const std::string name = qvtest::unique_name("qv-test-twice-");
  EXPECT_TRUE(helpers::single_instance(name));
  EXPECT_FALSE(helpers::single_instance(name));
  EXPECT_FALSE(helpers::single_instance(name));
  // Another job is another lock.
  EXPECT_TRUE(helpers::single_instance(name + "-other"));
}

TEST_F(SingleInstanceTest, AnotherProcessIsRefusedWhileTheHolderLives) {
  const std::string name = qvtest::unique_name("qv-test-held-");
  ASSERT_TRUE(helpers::single_instance(name));
  EXPECT_EQ(other_process(name), "false");
}

TEST_F(SingleInstanceTest, TheLockGoesWithTheProcessThatHeldIt) {
  const std::string name = qvtest::unique_name("qv-test-released-");
  EXPECT_EQ(other_process(name), "true");
  EXPECT_EQ(other_process(name), "true");
  EXPECT_TRUE(helpers::single_instance(name));
}

TEST_F(SingleInstanceTest, NamesThatAreNotFileNamesStillWork) {
  for (const std::string& name : {qvtest::unique_name("qv-test-a/b-"),
                                  qvtest::unique_name("qv-test-..-") + "/..",
                                  qvtest::unique_name("qv-test-ملاحظات-")}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(helpers::single_instance(name));
    EXPECT_FALSE(helpers::single_instance(name));
  }
}

}  // namespace
