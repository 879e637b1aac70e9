// single_instance on Windows: the job's lock is the named mutex
// "Global\VLM_<name>", in the global namespace that copies started for
// other signed-in users see too.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "helpers/system/single_instance.h"
#include "support/unique_name.h"

namespace {

// True when a mutex of exactly this name exists.
bool mutex_exists(const std::string& name) {
  HANDLE m = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
  if (m == nullptr) return false;
  CloseHandle(m);
  return true;
}

TEST(SingleInstanceWinTest, TheJobsMutexIsGlobalVlmAndItsName) {
  const std::string name = qvtest::unique_name("qv-test-global-");
  EXPECT_FALSE(mutex_exists("Global\\VLM_" + name));
  ASSERT_TRUE(helpers::single_instance(name));
  EXPECT_TRUE(mutex_exists("Global\\VLM_" + name));
  EXPECT_FALSE(mutex_exists("Global\\" + name));
  EXPECT_FALSE(mutex_exists("Global\\VLM_" + name + "-other"));
}

}  // namespace
