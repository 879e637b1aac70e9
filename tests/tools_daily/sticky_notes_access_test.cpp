// The sticky-notes page as a screen reader finds it through the
// accessibility tree: the Arabic names of its buttons, a new note made by
// pressing one, and the note's text and caret after typing.
#include <gtest/gtest.h>

#include "access_page_fixture.h"
#include "helpers/store/json_store.h"
#include "platform/utf8.h"
#include "toolkit/access/tree.h"
#include "toolkit/edit/field.h"
#include "tools_daily/sticky_notes.h"

namespace {

using tk::access::Node;
using tk::access::Role;

class StickyNotesAccessTest : public qvtest::AccessPageTest {
 protected:
  static Node* named(Role role, const std::string& name) {
    return qvtest::named_node(role, name);
  }
};

TEST_F(StickyNotesAccessTest, NewNoteButtonIsNamedPressedAndTheNoteRead) {
  auto& tool = build<tools_daily::StickyNotes>();
  listen();

  for (const char* name :
       {"➕ ملاحظة جديدة", "افتح المحددة", "افتح الكل", "امسح المحددة"}) {
    EXPECT_NE(named(Role::kButton, name), nullptr) << name;
  }
  ASSERT_NE(tk::access::node_of(tool.lb), nullptr);
  EXPECT_EQ(tk::access::node_of(tool.lb)->role(), Role::kList);

  Node* button = named(Role::kButton, "➕ ملاحظة جديدة");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->do_action(tk::access::kPress));
  settle();
  ASSERT_EQ(tool.wins.size(), 1u);
  const auto& win = tool.wins.begin()->second;
  Node* window = tk::access::node_of(win.top);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), Role::kWindow);
  EXPECT_EQ(heard_.count(tk::access::EventType::kWindowOpened, window), 1);
  EXPECT_NE(named(Role::kCheckBox, "📌 فوق"), nullptr);
  EXPECT_EQ(tool.lb.size(), 1);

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
  ASSERT_EQ(tk::access::node_of(tool.lb)->children().size(), 1u);
  EXPECT_EQ(
      tk::access::node_of(tool.lb)->children()[0]->name().find("موعد الطبيب"),
      0u);
}

}  // namespace
