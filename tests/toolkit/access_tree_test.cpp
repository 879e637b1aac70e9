// The accessibility tree over a page built like the sticky-notes page:
// roles, logical Arabic names and values, a note's text, caret and
// selection after typing, actions, and the events a listener hears.
#include <gtest/gtest.h>

#include <optional>

#include "platform/utf8.h"
#include "support/access_probe.h"
#include "support/tk_fixture.h"
#include "toolkit/access/tree.h"
#include "toolkit/display_text.h"
#include "toolkit/edit/field.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"

namespace {

using tk::access::EventType;
using tk::access::Node;
using tk::access::Role;

using Recorder = qvtest::AccessRecorder;

class AccessTreeTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    move_to_private_display();
    root_.wm({"title", "ملاحظات"});
    tk::Widget page = tk::make(root_, "frame");
    page.pack({{"fill", "both"}, {"expand", true}});
    tk::make(page, "ttk::label", {{"text", "ملاحظات صغيرة تفضل فوق الشاشة"}})
        .pack();
    tk::Widget row = tk::make(page, "ttk::frame");
    row.pack({{"fill", "x"}});
    new_note_ = tk::make(row, "ttk::button",
                         {{"text", "➕ ملاحظة جديدة"},
                          {"command", tk::Command([this] { open_note(); })}});
    new_note_.pack({{"side", "right"}});
    off_ = tk::make(row, "button", {{"text", "امسح"}, {"state", "disabled"}});
    off_.pack({{"side", "left"}});
    tk::make(page, "ttk::label", {{"text", "شغل (دقيقة):"}}).pack();
    minutes_ = tk::make(page, "ttk::entry");
    minutes_.pack();
    list_ = tk::make<tk::Listbox>(page, "listbox", {{"height", 5}});
    list_.pack({{"fill", "both"}});
    list_.insert("end", {"شراء خبز", "موعد [الساعة] ٣"});
    list_.bind("<<ListboxSelect>>", [this](tk::Event&) { ++selects_; });
    settle();
  }

  void TearDown() override {
    for (auto* r : recorders_) tk::access::remove_listener(r);
    tk::access::set_coalesce_interval(500);
    qvtest::TkTest::TearDown();
  }

  // A note window as the notes page makes it: a check box and a text box.
  void open_note() {
    note_ = tk::make(list_, "toplevel");
    note_.wm({"title", "ملاحظة"});
    pinned_.emplace();
    pinned_->set(true);
    pin_ = tk::make(note_, "checkbutton",
                    {{"text", "📌 فوق"}, {"variable", *pinned_}});
    pin_.pack();
    note_text_ = tk::make<tk::Text>(note_, "text", {{"width", 30}});
    note_text_.pack({{"fill", "both"}, {"expand", true}});
    tk::edit::attach(note_text_)->on_change([this] { ++note_changes_; });
  }

  Recorder& listen() {
    recorders_.push_back(new Recorder);
    owned_.emplace_back(recorders_.back());
    tk::access::add_listener(recorders_.back());
    return *recorders_.back();
  }

  static void type(const tk::Widget& w, const std::string& text) {
    qvtest::type_keys(w, text);
  }
  static Node* named(Role role, const std::string& name) {
    return qvtest::named_node(role, name);
  }

  tk::Widget new_note_, off_, minutes_, note_, pin_;
  tk::Listbox list_;
  tk::Text note_text_;
  std::optional<tk::BoolVar> pinned_;  // made once the root is there
  int selects_ = 0, note_changes_ = 0;
  std::vector<Recorder*> recorders_;
  std::vector<std::unique_ptr<Recorder>> owned_;
};

TEST_F(AccessTreeTest, WidgetsHaveRolesAndLogicalArabicNames) {
  Node* button = named(Role::kButton, "➕ ملاحظة جديدة");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button, tk::access::node_of(new_note_));
  if (tk::display_transform_enabled()) {
    // Tk holds the shaped, visual form; the reader gets the typed one.
    EXPECT_NE(tk::call({new_note_.path(), "cget", "-text"}), "➕ ملاحظة جديدة");
  }
  EXPECT_EQ(tk::access::root_node()->role(), Role::kWindow);
  // The main window keeps its title whatever text it holds.
  tk::edit::attach(tk::make<tk::Text>(root_, "text"))->set_text("سطر أول");
  EXPECT_EQ(tk::access::root_node()->name(), "ملاحظات");
  EXPECT_NE(named(Role::kLabel, "ملاحظات صغيرة تفضل فوق الشاشة"), nullptr);

  // A field is named by the label before it.
  Node* minutes = tk::access::node_of(minutes_);
  ASSERT_NE(minutes, nullptr);
  EXPECT_EQ(minutes->role(), Role::kEdit);
  EXPECT_EQ(minutes->name(), "شغل (دقيقة):");
  EXPECT_TRUE(minutes->has(tk::access::kFocusable));
  EXPECT_FALSE(minutes->has(tk::access::kMultiLine));

  Node* list = tk::access::node_of(list_);
  ASSERT_EQ(list->role(), Role::kList);
  const auto& rows = list->children();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->role(), Role::kListItem);
  EXPECT_EQ(rows[0]->name(), "شراء خبز");
  EXPECT_EQ(rows[1]->name(), "موعد [الساعة] ٣");

  Node* off = tk::access::node_of(off_);
  EXPECT_TRUE(off->has(tk::access::kDisabled));
  EXPECT_FALSE(off->has(tk::access::kFocusable));
  EXPECT_EQ(off->actions(), 0u);
  EXPECT_FALSE(off->do_action(tk::access::kPress));

  tk::access::Bounds b = button->bounds();
  EXPECT_EQ(b.x, new_note_.winfo_int("rootx"));
  EXPECT_EQ(b.width, new_note_.winfo_int("width"));
  EXPECT_GT(b.height, 0);
}

TEST_F(AccessTreeTest, PressingTheButtonOpensANoteNamedByItsFirstLine) {
  Recorder& r = listen();
  Node* button = named(Role::kButton, "➕ ملاحظة جديدة");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->do_action(tk::access::kPress));
  ASSERT_TRUE(note_.valid());
  settle();
  Node* window = tk::access::node_of(note_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(r.count(EventType::kWindowOpened, window), 1);
  EXPECT_EQ(window->name(), "ملاحظة");  // empty: the window's title
  // Made inside the list, read as a window of the application.
  EXPECT_EQ(window->parent(), tk::access::root_node());
  EXPECT_EQ(tk::access::node_of(list_)->children().size(), 2u);  // rows

  Node* pin = tk::access::node_of(pin_);
  EXPECT_EQ(pin->role(), Role::kCheckBox);
  EXPECT_EQ(pin->name(), "📌 فوق");
  EXPECT_TRUE(pin->has(tk::access::kChecked));
  EXPECT_EQ(pin->value(), "1");
  ASSERT_TRUE(pin->do_action(tk::access::kToggle));
  EXPECT_FALSE(pin->has(tk::access::kChecked));

  tk::edit::field_of(note_text_)->set_text("قائمة المشتريات\nخبز");
  EXPECT_EQ(window->name(), "قائمة المشتريات");

  note_.destroy();
  EXPECT_EQ(r.count(EventType::kWindowClosed, window), 1);
  EXPECT_EQ(r.count(EventType::kDestroyed, window), 1);
  EXPECT_EQ(tk::access::node_of(note_), nullptr);
  EXPECT_EQ(tk::access::node_of(note_text_), nullptr);
}

TEST_F(AccessTreeTest, TypingGivesLogicalTextCaretAndSelection) {
  Recorder& r = listen();
  ASSERT_TRUE(tk::access::node_of(new_note_)->do_action(tk::access::kPress));
  settle();
  Node* text = tk::access::node_of(note_text_);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->role(), Role::kEdit);
  EXPECT_TRUE(text->has(tk::access::kMultiLine));
  ASSERT_TRUE(text->do_action(tk::access::kFocus));
  tk::call({"focus", "-force", note_text_});
  settle();
  EXPECT_EQ(tk::access::focused_node(), text);
  EXPECT_GE(r.count(EventType::kFocusMoved, text), 1);

  type(note_text_, "سلام [عليكم]");
  settle();
  tk::access::TextState st;
  ASSERT_TRUE(text->text_state(st));
  EXPECT_EQ(st.text, "سلام [عليكم]");
  EXPECT_EQ(st.caret, 12);
  EXPECT_EQ(st.selection_from, st.selection_to);
  EXPECT_EQ(text->value(), "سلام [عليكم]");
  EXPECT_GE(r.count(EventType::kTextChanged, text), 1);
  EXPECT_GE(r.count(EventType::kCaretMoved, text), 1);
  EXPECT_EQ(tk::access::node_of(note_)->name(), "سلام [عليكم]");

  int carets = r.count(EventType::kCaretMoved, text);
  tk::edit::field_of(note_text_)->select(0, 4);
  note_text_.event_generate("<KeyRelease>", {{"keysym", "Left"}});
  settle();
  ASSERT_TRUE(text->text_state(st));
  EXPECT_EQ(st.selection_from, 0);
  EXPECT_EQ(st.selection_to, 4);
  EXPECT_EQ(st.caret, 4);
  EXPECT_EQ(r.count(EventType::kCaretMoved, text), carets + 1);

  // A reader's "set value" is a change of the user's: the program hears it.
  int changes = note_changes_;
  ASSERT_TRUE(text->do_action(tk::access::kSetValue, "نص $جديد\\"));
  EXPECT_EQ(text->value(), "نص $جديد\\");
  EXPECT_GT(note_changes_, changes);
}

TEST_F(AccessTreeTest, SelectingARowThroughItsActionIsTheListsValue) {
  Node* list = tk::access::node_of(list_);
  Node* row = list->children().at(1);
  EXPECT_FALSE(row->has(tk::access::kSelected));
  ASSERT_TRUE(row->do_action(tk::access::kSelect));
  settle();
  EXPECT_TRUE(row->has(tk::access::kSelected));
  EXPECT_EQ(list->value(), "موعد [الساعة] ٣");
  EXPECT_EQ(selects_, 1);
  list_.delete_range("1", "end");
  EXPECT_EQ(list->children().size(), 1u);
}

TEST_F(AccessTreeTest, ATextChangingOftenIsAnnouncedOncePerInterval) {
  Recorder& r = listen();
  tk::access::set_coalesce_interval(600000);  // never reached by the test
  tk::Widget clock = tk::make(root_, "ttk::label", {{"text", "25:00"}});
  clock.pack();
  settle();
  Node* n = tk::access::node_of(clock);
  tk::access::flush();  // the listener has seen it once
  clock.configure({{"text", "24:59"}});
  settle();
  EXPECT_EQ(r.count(EventType::kNameChanged, n), 1);
  for (const char* t : {"24:58", "24:57", "24:56"}) {
    clock.configure({{"text", t}});
    settle();
  }
  EXPECT_EQ(r.count(EventType::kNameChanged, n), 1);
  tk::access::flush();
  ASSERT_EQ(r.count(EventType::kNameChanged, n), 2);
  EXPECT_EQ(r.heard.back().name, "24:56");
}

TEST_F(AccessTreeTest, NothingIsBoundUnlessSomeoneListens) {
  auto bound = [] {
    std::string all;
    for (const char* seq : {"<FocusIn>", "<KeyRelease>", "<ButtonRelease>"}) {
      all += tk::call({"bind", "all", seq}) + "|";
    }
    return all;
  };
  const std::string before = bound();
  Recorder r;
  tk::access::add_listener(&r);
  EXPECT_TRUE(tk::access::listening());
  EXPECT_NE(bound(), before);
  tk::access::remove_listener(&r);
  EXPECT_FALSE(tk::access::listening());
  EXPECT_EQ(bound(), before);
  // Nothing is heard once removed.
  minutes_.focus_set();
  tk::call({"focus", "-force", minutes_});
  settle();
  EXPECT_TRUE(r.heard.empty());
}

TEST_F(AccessTreeTest, ListeningGoesOnInTheNextRoot) {
  Recorder& r = listen();
  tk::Widget old = minutes_;
  minutes_.event_generate("<KeyRelease>", {{"keysym", "a"}});  // pending
  qvtest::destroy_root();
  root_ = tk::create_root({"QvTest"});
  tk::Widget field = tk::make(root_, "ttk::entry");
  field.pack();
  settle();
  tk::call({"focus", "-force", field});
  settle();
  Node* n = tk::access::node_of(field);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(r.count(EventType::kFocusMoved, n), 1);
  EXPECT_EQ(tk::access::node_of(old), nullptr);
}

}  // namespace
