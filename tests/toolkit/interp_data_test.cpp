// Data kept with the interpreter: made on first use, the same object
// while the interpreter lives, deleted with it, and new in the next one.
#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "toolkit/interp.h"

namespace {

struct Counted {
  static inline int deleted = 0;
  int value = 0;
  ~Counted() { ++deleted; }
};

using InterpDataTest = qvtest::TkTest;

TEST_F(InterpDataTest, LivesAndDiesWithItsInterpreter) {
  EXPECT_TRUE(tk::first_in_interp("qv-test-once"));
  EXPECT_FALSE(tk::first_in_interp("qv-test-once"));
  EXPECT_TRUE(tk::first_in_interp("qv-test-other"));

  Counted::deleted = 0;
  tk::interp_data<Counted>("qv-test-counted").value = 7;
  EXPECT_EQ(tk::interp_data<Counted>("qv-test-counted").value, 7);
  EXPECT_EQ(&tk::interp_data<Counted>("qv-test-counted"),
            &tk::interp_data<Counted>("qv-test-counted"));

  // The next root comes with an interpreter of its own.
  qvtest::destroy_root();
  root_ = tk::create_root({"QvTest"});
  EXPECT_EQ(Counted::deleted, 1);
  EXPECT_TRUE(tk::first_in_interp("qv-test-once"));
  EXPECT_EQ(tk::interp_data<Counted>("qv-test-counted").value, 0);
}

}  // namespace
