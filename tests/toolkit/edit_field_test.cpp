// The editing layer on real Tk widgets: typing scripts through Tk's own
// event path (keys the display's keymap has go through `event generate`;
// letters it lacks, as from an input method, through the key handler Tk
// calls with them), with the logical text, the lines Tk shows and the
// caret checked after each; mouse, clipboard, PRIMARY and undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/edit/field.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"

namespace {

using platform::utf8_decode;
using platform::utf8_encode;

class EditFieldTest : public qvtest::TkTest {
 protected:
  // Key events go where the display's input focus is, which tests running
  // beside this one on a shared server may take: a server of our own.
  void SetUp() override {
    qvtest::TkTest::SetUp();
    move_to_private_display();
  }

  tk::Text note(int width_chars = 40) {
    auto t = tk::make<tk::Text>(
        root_, "text",
        {{"width", width_chars},
         {"height", 6},
         {"font", tk::Value(std::vector<tk::Value>{"DejaVu Sans", 12})}});
    t.pack({{"fill", "both"}, {"expand", true}});
    settle();
    tk::edit::attach(t);
    tk::call({"focus", "-force", t});
    settle();
    return t;
  }

  // One key as a user presses it: "Left", "shift+Home", "ctrl+z", or text
  // to type letter by letter.
  static void press(const tk::Widget& w, const std::string& key) {
    static const std::vector<std::string> named = {
        "Left", "Right",     "Home",   "End",   "Up",
        "Down", "BackSpace", "Delete", "Return"};
    std::string k = key;
    unsigned state = 0;
    if (k.starts_with("shift+")) {
      state = 1;
      k = k.substr(6);
    } else if (k.starts_with("ctrl+")) {
      state = 4;
      k = k.substr(5);
    }
    if (state != 0 || std::find(named.begin(), named.end(), k) != named.end()) {
      w.event_generate("<KeyPress>", {{"keysym", k}, {"state", state}});
      return;
    }
    for (char32_t c : utf8_decode(k)) {
      if (c < 0x7F) {
        try {
          // The keymap has it: a real key event.
          w.event_generate("<KeyPress>", {{"keysym", keysym(c)}});
          continue;
        } catch (const tk::TclError&) {
          // Not on this keyboard (Windows has no key for some symbols).
        }
      }
      tk::Event e;
      e.widget = w.path();
      e.char_ = utf8_encode(std::u32string(1, c));
      tk::edit::field_of(w)->key(e);
    }
  }

  static std::string keysym(char32_t c) {
    static const std::pair<char32_t, const char*> names[] = {
        {U' ', "space"},     {U':', "colon"},      {U'%', "percent"},
        {U'(', "parenleft"}, {U')', "parenright"}, {U'.', "period"}};
    for (auto [ch, name] : names) {
      if (ch == c) return name;
    }
    return std::string(1, static_cast<char>(c));
  }

  static std::vector<std::string> lines(const tk::Widget& w) {
    std::vector<std::string> out;
    for (const auto& l : tk::edit::field_of(w)->shown_lines()) {
      out.push_back(utf8_encode(l));
    }
    return out;
  }
};

// Arabic as shown: the joined forms in visual order, written out.
const char* kMaShown = "\uFECA\uFEE3";                 // مع
const char* kYaShown = "\uFE8E\uFEF3";                 // يا
const char* kBukraShown = "\uFE93\uFEAE\uFEDC\uFE91";  // بكرة

TEST_F(EditFieldTest, TypingScriptsShowJoinedVisualLinesAndTheCaret) {
  // Each row starts with the caret at the end of `start`.
  struct Row {
    const char* start;
    std::vector<std::string> keys;
    const char* text;
    std::vector<std::string> shown;
    std::pair<int, int> tk_caret;  // line, character
  };
  const std::string ma = kMaShown, ya = kYaShown, bukra = kBukraShown;
  const Row rows[] = {
      {"", {"مع"}, "مع", {ma}, {1, 0}},
      {"", {"Ali"}, "Ali", {"Ali"}, {1, 3}},
      // Latin inside Arabic: the caret follows the Latin word.
      {"مع", {" Ali"}, "مع Ali", {"Ali " + ma}, {1, 3}},
      {"مع Ali", {" يا"}, "مع Ali يا", {ya + " Ali " + ma}, {1, 0}},
      {"مع", {" 3:30"}, "مع 3:30", {"3:30 " + ma}, {1, 4}},
      {"", {"100%"}, "100%", {"100%"}, {1, 4}},
      {"", {"بكرة"}, "بكرة", {bukra}, {1, 0}},
      {"", {"(مع)"}, "(مع)", {"(" + ma + ")"}, {1, 0}},
      {"", {"لا"}, "لا", {"\uFEFB"}, {1, 0}},
      // Home and End in reading order: Home is the right end.
      {"مع Ali يا", {"Home"}, "مع Ali يا", {ya + " Ali " + ma}, {1, 9}},
      {"مع Ali يا", {"Home", "End"}, "مع Ali يا", {ya + " Ali " + ma}, {1, 0}},
      // Arrows move on screen: Left from the right end passes م first.
      {"مع", {"Home", "Left"}, "مع", {ma}, {1, 1}},
      {"مع", {"Home", "Left", "Left", "Left"}, "مع", {ma}, {1, 0}},
      {"Ali", {"Home", "Right", "Right"}, "Ali", {"Ali"}, {1, 2}},
      {"مع Ali",
       {"BackSpace", "BackSpace", "BackSpace", "BackSpace"},
       "مع",
       {ma},
       {1, 0}},
      {"مع Ali", {"Home", "Delete"}, "ع Ali", {"Ali \uFEC9"}, {1, 5}},
      // A mark goes alone with Backspace.
      {"", {"بَ", "BackSpace"}, "ب", {"\uFE8F"}, {1, 0}},
      // A character beyond the BMP counts twice in Tk's indexes.
      {"", {"Ali 😀"}, "Ali 😀", {"Ali 😀"}, {1, 6}},
      {"مع", {"Return", "Ali"}, "مع\nAli", {ma, "Ali"}, {2, 3}},
      {"", {""}, "", {""}, {1, 0}},
  };
  for (const Row& r : rows) {
    tk::Text t = note();
    auto f = tk::edit::field_of(t);
    f->set_text(r.start);
    for (const std::string& k : r.keys) press(t, k);
    settle();
    const std::string row = std::string(r.start) + " + " + r.keys.back();
    EXPECT_EQ(f->text(), r.text) << row;
    EXPECT_EQ(lines(t), r.shown) << row;
    EXPECT_EQ(f->caret_index(), r.tk_caret) << row;
    // Tk holds exactly the shown lines; reading back gives the text.
    EXPECT_EQ(t.get("1.0", "end-1c"), r.text);
    t.destroy();
  }
}

// Tk is sent only the stretch of shown text that changed: after any run
// of edits it must hold exactly the lines a fresh layout shows.
TEST_F(EditFieldTest, TkHoldsTheShownLinesAfterAnyEdits) {
  tk::Text t = note(16);
  auto f = tk::edit::field_of(t);
  std::mt19937 rng(7);
  const std::vector<std::string> pieces = {
      "مع", "Ali", " ", "3:30", "\n", "بكرة", "لا", "(x)", "😀", "\n\n"};
  for (int step = 0; step < 300; ++step) {
    const int n = static_cast<int>(f->model().text().size());
    switch (rng() % 6) {
      case 0:
      case 1:
        f->move_caret(static_cast<int>(rng() % static_cast<unsigned>(n + 1)));
        f->paste(pieces[rng() % pieces.size()]);
        break;
      case 2:
        press(t, "BackSpace");
        break;
      case 3:
        press(t, rng() % 2 ? "Delete" : "Return");
        break;
      case 4:
        f->undo();
        break;
      default:
        if (n > 2) {
          int a = static_cast<int>(rng() % static_cast<unsigned>(n));
          f->select(a, std::min(n, a + 3));
          press(t, "ctrl+x");
        }
    }
    std::vector<std::string> shown = lines(t);
    std::string want = shown.front();
    for (std::size_t i = 1; i < shown.size(); ++i) want += "\n" + shown[i];
    ASSERT_EQ(t.call({"get", "1.0", "end-1c"}), want) << "step " << step;
    // A fresh field over the same text lays it out from nothing.
    tk::Text fresh = note(16);
    auto g = tk::edit::field_of(fresh);
    g->set_text(f->text());
    ASSERT_EQ(lines(fresh), lines(t)) << "step " << step;
    ASSERT_EQ(t.call({"get", "1.0", "end-1c"}),
              fresh.call({"get", "1.0", "end-1c"}))
        << "step " << step;
    fresh.destroy();
  }
}

TEST_F(EditFieldTest, AWrappedParagraphReadsTopToBottom) {
  tk::Text t = note(12);
  auto f = tk::edit::field_of(t);
  press(t, "אבג דהו זחט יכל מנס עפצ");
  settle();
  std::vector<std::string> shown = lines(t);
  ASSERT_GT(shown.size(), 1u);
  // The first words are on the first line, each line reversed alone.
  EXPECT_NE(shown.front().find("גבא"), std::string::npos);
  EXPECT_NE(shown.back().find("צפע"), std::string::npos);
  const int width = t.winfo_int("width");
  for (const std::string& line : shown) {
    EXPECT_LE(tk::int_of(tk::call({"font", "measure", t.cget("font"), line})),
              width);
  }
  // The caret ends on the last line's left end, after the last letter.
  EXPECT_EQ(f->caret_index().first, static_cast<int>(shown.size()));
  EXPECT_EQ(f->caret_index().second, 0);
  // Up keeps the column: the line above, and back down again.
  press(t, "Up");
  EXPECT_EQ(f->caret_index().first, static_cast<int>(shown.size()) - 1);
  press(t, "Down");
  EXPECT_EQ(f->caret_index().first, static_cast<int>(shown.size()));
  EXPECT_EQ(t.get("1.0", "end-1c"), "אבג דהו זחט יכל מנס עפצ");
}

TEST_F(EditFieldTest, ClicksAndDragsLandOnCharacterBoundaries) {
  tk::Text t = note();
  auto f = tk::edit::field_of(t);
  f->set_text("مع Ali");  // shown "Ali عم"
  settle();
  auto box = [&](int k) {
    return tk::split_list(t.call({"bbox", "1." + std::to_string(k)}));
  };
  auto at = [&](int k, bool right_half) {
    auto b = box(k);
    int x = tk::int_of(b[0]) + (right_half ? tk::int_of(b[2]) - 1 : 1);
    return std::pair<int, int>{x, tk::int_of(b[1]) + tk::int_of(b[3]) / 2};
  };
  // Left half of A: the caret before it (logical 3).
  auto [x0, y0] = at(0, false);
  f->press(x0, y0, false);
  EXPECT_EQ(f->model().caret().pos, 3);
  EXPECT_EQ(f->caret_index(), (std::pair<int, int>{1, 0}));
  // Drag to the right half of i: "Ali" selected, shown as one piece.
  auto [x2, y2] = at(2, true);
  f->drag(x2, y2);
  EXPECT_EQ(utf8_encode(f->model().selected_text()), "Ali");
  EXPECT_EQ(t.call({"tag", "ranges", "qvsel"}), "1.0 1.3");
  // Right half of م (the right end): before it, logical 0.
  auto [x5, y5] = at(5, true);
  f->press(x5, y5, false);
  EXPECT_EQ(f->model().caret().pos, 0);
  EXPECT_EQ(f->caret_index(), (std::pair<int, int>{1, 6}));
  // Shift+click extends.
  f->press(x2, y2, true);  // right of i: the end of the text
  EXPECT_EQ(utf8_encode(f->model().selected_text()), "مع Ali");
  // A logical range in mixed text shows as pieces: from between ع and م
  // to the right of A is "ع A", shown at both ends of the space.
  auto [x4, y4] = at(4, true);
  f->press(x4, y4, false);
  EXPECT_EQ(f->model().caret().pos, 1);
  auto [xa, ya] = at(0, true);
  f->press(xa, ya, true);
  EXPECT_EQ(utf8_encode(f->model().selected_text()), "ع A");
  EXPECT_EQ(t.call({"tag", "ranges", "qvsel"}), "1.0 1.1 1.3 1.5");
  // A double click takes the word under the pointer.
  f->double_click(x4, y4);
  EXPECT_EQ(utf8_encode(f->model().selected_text()), "مع");
  EXPECT_EQ(t.call({"tag", "ranges", "qvsel"}), "1.4 1.6");
}

TEST_F(EditFieldTest, ClipboardAndPrimaryCarryTheLogicalText) {
  tk::Text t = note();
  auto f = tk::edit::field_of(t);
  f->set_text("اجتماع مع Ahmed");
  press(t, "shift+Home");
  EXPECT_EQ(tk::selection_get(), "اجتماع مع Ahmed");
  press(t, "ctrl+c");
  EXPECT_EQ(tk::clipboard_get(), "اجتماع مع Ahmed");
  press(t, "ctrl+x");
  EXPECT_EQ(f->text(), "");
  EXPECT_EQ(tk::clipboard_get(), "اجتماع مع Ahmed");
  // Pasted lines become paragraphs; a CR LF is one break.
  tk::clipboard_clear();
  tk::clipboard_append("بكرة\r\nAli");
  t.event_generate("<<Paste>>");
  EXPECT_EQ(f->text(), "بكرة\nAli");
  EXPECT_EQ(lines(t), (std::vector<std::string>{kBukraShown, "Ali"}));
  // The middle button pastes the PRIMARY selection where it is released.
  f->double_click(5, 5);
  std::string primary = tk::selection_get();
  EXPECT_EQ(primary, "بكرة");
  auto b = tk::split_list(t.call({"bbox", "2.0"}));
  t.event_generate("<<PasteSelection>>",
                   {{"x", tk::int_of(b[0])}, {"y", tk::int_of(b[1]) + 2}});
  EXPECT_EQ(f->text(), "بكرة\nبكرةAli");
  // Undo and redo by keys.
  press(t, "ctrl+z");
  EXPECT_EQ(f->text(), "بكرة\nAli");
  press(t, "ctrl+y");
  EXPECT_EQ(f->text(), "بكرة\nبكرةAli");
}

TEST_F(EditFieldTest, EntriesKeepTheProgramsVariableLogical) {
  tk::StringVar var("مرحبا");
  tk::Widget e = tk::make(root_, "ttk::entry", {{"textvariable", var}});
  e.pack();
  settle();
  auto f = tk::edit::field_of(e);
  ASSERT_TRUE(f);
  // Tk shows the joined visual form; the program reads what was set.
  EXPECT_EQ(e.call({"get"}), "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3");
  tk::call({"focus", "-force", e});
  settle();
  press(e, " Ali 100%");
  EXPECT_EQ(var.get(), "مرحبا Ali 100%");
  // The program sets the variable: the field follows.
  var.set("يا");
  settle();
  EXPECT_EQ(f->text(), "يا");
  EXPECT_EQ(e.call({"get"}), kYaShown);
  // Return is the window's: it falls through to the toplevel's binding.
  bool returned = false;
  root_.bind("<Return>", [&](tk::Event&) { returned = true; });
  press(e, "Return");
  EXPECT_TRUE(returned);
  EXPECT_EQ(var.get(), "يا");
}

TEST_F(EditFieldTest, AnEditableComboboxTakesValuesFromItsList) {
  tk::StringVar var;
  auto c = tk::make<tk::Combobox>(
      root_, "ttk::combobox",
      {{"textvariable", var},
       {"values", tk::Value(std::vector<std::string>{"الشغل", "Home"})}});
  c.pack();
  settle();
  ASSERT_TRUE(tk::edit::field_of(c));
  c.current(0);
  settle();
  EXPECT_EQ(var.get(), "الشغل");
  EXPECT_EQ(c.get(), "الشغل");
  EXPECT_EQ(c.current(), 0);
  EXPECT_NE(c.call({"get"}), "الشغل");  // shown joined
  c.set("Home");
  EXPECT_EQ(c.current(), 1);
  EXPECT_EQ(var.get(), "Home");
  // A read-only combobox is no field.
  auto ro =
      tk::make<tk::Combobox>(root_, "ttk::combobox", {{"state", "readonly"}});
  EXPECT_FALSE(tk::edit::field_of(ro));
}

}  // namespace
