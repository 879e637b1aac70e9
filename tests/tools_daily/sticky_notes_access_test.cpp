// The sticky-notes page as a screen reader finds it through the
// accessibility tree: the Arabic names of its buttons, a new note made by
// pressing one, and the note's text and caret after typing.
#include <gtest/gtest.h>

#include "helpers/store/json_store.h"
#include "platform/utf8.h"
#include "support/access_probe.h"
#include "support/page_fixture.h"
#include "toolkit/access/tree.h"
#include "toolkit/edit/field.h"
#include "tools_daily/sticky_notes.h"

namespace {

using tk::access::Node;
using tk::access::Role;

class StickyNotesAccessTest : public qvtest::PageTest {
 protected:
  void TearDown() override {
    tk::access::remove_listener(&heard_);
    tool_.reset();
    qvtest::PageTest::TearDown();
  }

  static Node* named(Role role, const std::string& name) {
    return qvtest::named_node(role, name);
  }

  qvtest::AccessRecorder heard_;
  std::unique_ptr<tools_daily::StickyNotes> tool_;
};

TEST_F(StickyNotesAccessTest, NewNoteButtonIsNamedPressedAndTheNoteRead) {
  move_to_private_display();
  make_page();
  tool_ = std::make_unique<tools_daily::StickyNotes>();
  tool_->build(page_);
  settle();
  tk::access::add_listener(&heard_);

  for (const char* name :
       {"➕ ملاحظة جديدة", "افتح المحددة", "افتح الكل", "امسح المحددة"}) {
    EXPECT_NE(named(Role::kButton, name), nullptr) << name;
  }
  ASSERT_NE(tk::access::node_of(tool_->lb), nullptr);
  EXPECT_EQ(tk::access::node_of(tool_->lb)->role(), Role::kList);

  Node* button = named(Role::kButton, "➕ ملاحظة جديدة");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->do_action(tk::access::kPress));
  settle();
  ASSERT_EQ(tool_->wins.size(), 1u);
  const auto& win = tool_->wins.begin()->second;
  Node* window = tk::access::node_of(win.top);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), Role::kWindow);
  EXPECT_EQ(heard_.count(tk::access::EventType::kWindowOpened, window), 1);
  EXPECT_NE(named(Role::kCheckBox, "📌 فوق"), nullptr);
  EXPECT_EQ(tool_->lb.size(), 1);

  Node* text = tk::access::node_of(win.text);
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->do_action(tk::access::kFocus));
  qvtest::type_keys(win.text, "موعد الطبيب");
  settle();
  tk::access::TextState st;
  ASSERT_TRUE(text->text_state(st));
  EXPECT_EQ(st.text, "موعد الطبيب");
  EXPECT_EQ(st.caret, 11);
  tk::edit::field_of(win.text)->select(5, 11);
  ASSERT_TRUE(text->text_state(st));
  EXPECT_EQ(st.selection_from, 5);
  EXPECT_EQ(st.selection_to, 11);
  EXPECT_EQ(window->name(), "موعد الطبيب");
  // The list's row, which the program shows in display form, reads as typed.
  ASSERT_EQ(tk::access::node_of(tool_->lb)->children().size(), 1u);
  EXPECT_EQ(
      tk::access::node_of(tool_->lb)->children()[0]->name().find("موعد الطبيب"),
      0u);
}

}  // namespace
