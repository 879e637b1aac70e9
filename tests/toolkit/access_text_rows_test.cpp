// What a reader asks of a note's text beyond its content (where each
// character is drawn, moving the caret and the selection) and what it
// hears when a list's rows change.
#include <gtest/gtest.h>

#include "support/access_probe.h"
#include "support/tk_fixture.h"
#include "toolkit/access/tree.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace {

using qvtest::EventType;
using qvtest::Node;
using tk::access::Bounds;

class AccessTextRowsTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    move_to_private_display();
  }
  void TearDown() override {
    tk::access::remove_listener(&heard_);
    qvtest::TkTest::TearDown();
  }
  // A note's text box, as the notes make it, holding `text`.
  Node* note(const std::string& text) {
    box_ = tk::make<tk::Text>(root_, "text", {{"width", 40}, {"height", 4}});
    box_.pack({{"fill", "both"}, {"expand", true}});
    tk::edit::attach(box_)->set_text(text);
    settle();
    return tk::access::node_of(box_);
  }
  Bounds box(Node* n, int offset) {
    Bounds b;
    EXPECT_TRUE(n->char_bounds(offset, b)) << offset;
    return b;
  }
  tk::Text box_;
  qvtest::AccessRecorder heard_;
};

TEST_F(AccessTextRowsTest, ACharactersBoxIsWhereItIsDrawnRightToLeft) {
  // "مرحبا" (offsets 0-4), a space, "hello" (6-10): Arabic first, so the
  // line runs from the right; the Latin word keeps its own order.
  Node* n = note("مرحبا hello");
  ASSERT_NE(n, nullptr);
  const Bounds widget = n->bounds();
  for (int i = 0; i < 11; ++i) {
    Bounds b = box(n, i);
    EXPECT_GT(b.width, 0) << i;
    EXPECT_GT(b.height, 0) << i;
    EXPECT_GE(b.x, widget.x) << i;
    EXPECT_LE(b.x + b.width, widget.x + widget.width) << i;
    EXPECT_GE(b.y, widget.y) << i;
  }
  for (int i = 0; i + 1 < 5; ++i) {
    EXPECT_LT(box(n, i + 1).x, box(n, i).x) << "a later Arabic letter, " << i;
  }
  for (int i = 6; i + 1 < 11; ++i) {
    EXPECT_GT(box(n, i + 1).x, box(n, i).x) << "a later Latin letter, " << i;
  }
  EXPECT_LT(box(n, 10).x, box(n, 4).x);  // the Latin word left of the Arabic
  // The first letter sits at the right edge of the line.
  EXPECT_GT(box(n, 0).x, widget.x + widget.width / 2);
  Bounds out;
  EXPECT_FALSE(n->char_bounds(11, out));
  EXPECT_FALSE(n->char_bounds(-1, out));

  // A second line starts at the right again, below the first.
  tk::edit::field_of(box_)->set_text("مرحبا hello\nسلام");
  settle();
  EXPECT_GT(box(n, 12).y, box(n, 0).y);
  EXPECT_GT(box(n, 12).x, box(n, 10).x);
}

TEST_F(AccessTextRowsTest, SettingTheSelectionMovesCaretAndSelection) {
  Node* n = note("مرحبا hello");
  tk::call({"focus", "-force", box_});
  settle();
  tk::access::add_listener(&heard_);
  tk::access::TextState st;
  ASSERT_TRUE(n->set_selection(3, 8));
  ASSERT_TRUE(n->text_state(st));
  EXPECT_EQ(st.selection_from, 3);
  EXPECT_EQ(st.selection_to, 8);
  EXPECT_EQ(tk::edit::field_of(box_)->model().selection(),
            std::make_pair(3, 8));
  settle();
  EXPECT_EQ(heard_.count(EventType::kCaretMoved, n), 1);

  // From == to: the caret alone, nothing selected; ends are kept inside.
  ASSERT_TRUE(n->set_selection(6, 6));
  ASSERT_TRUE(n->text_state(st));
  EXPECT_EQ(st.caret, 6);
  EXPECT_EQ(st.selection_from, st.selection_to);
  settle();
  ASSERT_TRUE(n->set_selection(40, 2));
  ASSERT_TRUE(n->text_state(st));
  EXPECT_EQ(st.selection_from, 2);
  EXPECT_EQ(st.selection_to, 11);
  settle();
  EXPECT_EQ(heard_.count(EventType::kCaretMoved, n), 3);
  EXPECT_EQ(st.text, "مرحبا hello");  // the text itself untouched
}

TEST_F(AccessTextRowsTest, AListsRowsChangingIsHeardOncePerChange) {
  auto list = tk::make<tk::Listbox>(root_, "listbox");
  list.pack();
  list.insert("end", {"أول"});
  auto table = tk::make<tk::Treeview>(root_, "ttk::treeview",
                                      {{"columns", "a"}, {"show", "headings"}});
  table.pack();
  settle();
  tk::access::add_listener(&heard_);
  Node* l = tk::access::node_of(list);
  Node* t = tk::access::node_of(table);

  list.insert("end", {"تاني", "تالت"});
  settle();
  EXPECT_EQ(heard_.count(EventType::kChildrenChanged, l), 1);
  EXPECT_EQ(l->children().size(), 3u);
  list.delete_range("0", "0");
  settle();
  EXPECT_EQ(heard_.count(EventType::kChildrenChanged, l), 2);
  EXPECT_EQ(l->children().size(), 2u);
  EXPECT_EQ(l->children()[0]->name(), "تاني");
  // Selecting a row changes the list's value, not its rows.
  ASSERT_TRUE(l->children()[1]->do_action(tk::access::kSelect));
  settle();
  EXPECT_EQ(heard_.count(EventType::kChildrenChanged, l), 2);
  EXPECT_EQ(heard_.count(EventType::kValueChanged, l), 1);

  table.insert("", "end", {{"values", std::vector<tk::Value>{"صف"}}});
  settle();
  EXPECT_EQ(heard_.count(EventType::kChildrenChanged, t), 1);
  ASSERT_EQ(t->children().size(), 1u);
  EXPECT_EQ(t->children()[0]->name(), "صف");
  EXPECT_EQ(heard_.count(EventType::kChildrenChanged, l), 2);
}

TEST_F(AccessTextRowsTest, ARowAReaderSelectedMayGoBeforeItIsLookedAt) {
  // The reader's select marks the row to look at once idle; the program
  // deletes it (as deleting the selected note does) before then, and a
  // listener counting the rows frees its node while the check runs.
  auto list = tk::make<tk::Listbox>(root_, "listbox");
  list.pack();
  list.insert("end", {"أول", "تاني"});
  settle();
  struct Counter : tk::access::Listener {
    void on_access_event(const tk::access::Event& e) override {
      if (e.node && e.node->role() == tk::access::Role::kList) {
        e.node->children();
      }
    }
  } counter;
  tk::access::add_listener(&heard_);
  tk::access::add_listener(&counter);
  Node* l = tk::access::node_of(list);
  ASSERT_EQ(l->children().size(), 2u);
  ASSERT_TRUE(l->children()[1]->do_action(tk::access::kSelect));
  list.delete_range("0", "end");
  settle();
  tk::access::flush();
  EXPECT_GE(heard_.count(EventType::kChildrenChanged, l), 1);
  EXPECT_TRUE(l->children().empty());
  tk::access::remove_listener(&counter);
}

TEST_F(AccessTextRowsTest, AButtonThatClosesItsWindowIsPressedSafely) {
  // A dialog's "نعم" destroys the dialog, its own node with it, inside the
  // press the reader asked for.
  auto dialog = tk::make(root_, "toplevel");
  auto yes = tk::make(dialog, "ttk::button", {{"text", "نعم"}});
  yes.configure({{"command", tk::Command([dialog] { dialog.destroy(); })}});
  yes.pack();
  settle();
  tk::access::add_listener(&heard_);
  Node* n = tk::access::node_of(yes);
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->do_action(tk::access::kPress));
  settle();
  tk::access::flush();
  EXPECT_FALSE(dialog.exists());
}

}  // namespace
