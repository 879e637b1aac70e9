// A reader shows and hides a combo box's list as its arrow and Escape key
// would, and reads whether it is shown.
#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "toolkit/access/tree.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace {

class AccessComboExpandTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    move_to_private_display();
  }
  tk::Combobox combo(const char* state) {
    auto c = tk::make<tk::Combobox>(root_, "ttk::combobox",
                                    {{"state", state}, {"justify", "right"}});
    c.set_values({"متر", "كيلومتر", "ميل"});
    c.current(0);
    c.pack();
    settle();
    return c;
  }
};

TEST_F(AccessComboExpandTest, TheListIsShownThenHiddenAndTheValueKept) {
  tk::Combobox c = combo("readonly");
  tk::access::Node* n = tk::access::node_of(c);
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->expanded());
  ASSERT_TRUE(n->set_expanded(true));
  settle();
  EXPECT_TRUE(n->expanded());
  EXPECT_EQ(tk::call({"wm", "state", c.path() + ".popdown"}), "normal");
  EXPECT_TRUE(n->set_expanded(true));  // already shown: nothing to do
  ASSERT_TRUE(n->set_expanded(false));
  settle();
  EXPECT_FALSE(n->expanded());
  EXPECT_EQ(tk::call({"wm", "state", c.path() + ".popdown"}), "withdrawn");
  EXPECT_EQ(c.get(), "متر");
}

TEST_F(AccessComboExpandTest, ADisabledComboBoxAndOtherWidgetsStayClosed) {
  tk::Combobox c = combo("disabled");
  tk::access::Node* n = tk::access::node_of(c);
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->set_expanded(true));
  EXPECT_FALSE(n->expanded());
  tk::Widget b = tk::make(root_, "ttk::button", {{"text", "زر"}});
  b.pack();
  settle();
  tk::access::Node* bn = tk::access::node_of(b);
  ASSERT_NE(bn, nullptr);
  EXPECT_FALSE(bn->set_expanded(true));
  EXPECT_FALSE(bn->expanded());
}

}  // namespace
