// The editing layer's keyboard on real Tk widgets: paging, word keys,
// tabs, an entry's view following its caret, traversal into a field, and
// a sweep over every key Tk's own classes bind: none may change Tk's
// text, insert mark or selection behind the layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace {

using platform::utf8_decode;
using platform::utf8_encode;

constexpr unsigned kShiftBit = 1, kControlBit = 4;

// Alt as `event generate` must give it for Tk to see Alt (and, on X11,
// Meta, which shares the modifier).
unsigned alt_bit() {
  return tk::call({"tk", "windowingsystem"}) == "win32" ? 1u << 17 : 8u;
}

class EditKeyboardTest : public qvtest::TkTest {
 protected:
  // Key events go where the display's input focus is: a server of our
  // own, which tests beside this one cannot take it from.
  void SetUp() override {
    qvtest::TkTest::SetUp();
    move_to_private_display();
  }

  tk::Text note(int width_chars = 40, int height_lines = 6) {
    auto t = tk::make<tk::Text>(
        root_, "text",
        {{"width", width_chars},
         {"height", height_lines},
         {"font", tk::Value(std::vector<tk::Value>{"DejaVu Sans", 12})}});
    t.pack({{"fill", "both"}, {"expand", true}});
    settle();
    tk::edit::attach(t);
    focus(t);
    return t;
  }

  static void focus(const tk::Widget& w) {
    tk::call({"focus", "-force", w});
    settle();
  }

  // One key as a user presses it: "Left", "ctrl+shift+Left", or text to
  // type letter by letter.
  static void press(const tk::Widget& w, const std::string& key) {
    std::string k = key;
    unsigned state = 0;
    for (;;) {
      if (k.starts_with("shift+")) {
        state |= kShiftBit;
        k = k.substr(6);
      } else if (k.starts_with("ctrl+")) {
        state |= kControlBit;
        k = k.substr(5);
      } else {
        break;
      }
    }
    static const std::set<std::string> named = {
        "Left", "Right", "Home",  "End",       "Up",     "Down",  "Prior",
        "Next", "Tab",   "space", "BackSpace", "Delete", "Return"};
    if (state != 0 || named.count(k) != 0) {
      w.event_generate("<KeyPress>", {{"keysym", k}, {"state", state}});
      return;
    }
    for (char32_t c : utf8_decode(k)) {
      if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) {
        w.event_generate("<KeyPress>",
                         {{"keysym", std::string(1, static_cast<char>(c))}});
        continue;
      }
      // Not on every keyboard: the key handler Tk calls with it.
      tk::Event e;
      e.widget = w.path();
      e.char_ = utf8_encode(std::u32string(1, c));
      tk::edit::field_of(w)->key(e);
    }
  }

  static std::string shown_text(const tk::edit::Field& f) {
    std::string out;
    const auto lines = f.shown_lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      out += (i > 0 ? "\n" : "") + utf8_encode(lines[i]);
    }
    return out;
  }
};

// The Tk lines from the first to the last fully in view.
std::pair<int, int> lines_in_view(const tk::Text& t) {
  auto line_at = [&](int y) {
    const std::string idx = t.call({"index", "@0," + std::to_string(y)});
    return tk::int_of(idx.substr(0, idx.find('.')));
  };
  const int height = t.winfo_int("height");
  int last = line_at(height);
  auto info =
      tk::split_list(t.call({"dlineinfo", std::to_string(last) + ".0"}));
  if (info.size() == 5 &&
      tk::int_of(info[1]) + tk::int_of(info[3]) > height - 2) {
    --last;
  }
  return {line_at(0), last};
}

TEST_F(EditKeyboardTest, PageDownShowsEveryLineOnceAndPageUpComesBack) {
  tk::Text t = note(30, 9);
  auto f = tk::edit::field_of(t);
  std::string text;
  for (int i = 1; i <= 40; ++i) {
    text += (i > 1 ? "\n" : "") + std::string("سطر ") + std::to_string(i);
  }
  f->set_text(text);
  press(t, "ctrl+Home");
  settle();
  auto [top, bottom] = lines_in_view(t);
  ASSERT_EQ(top, 1);
  const int page = bottom - top + 1;
  ASSERT_GE(page, 5);
  std::vector<int> seen(41, 0);
  for (int l = top; l <= bottom; ++l) ++seen[static_cast<std::size_t>(l)];
  int presses = 0;
  while (bottom < 40 && presses++ < 40) {
    press(t, "Next");
    settle();
    auto [next_top, next_bottom] = lines_in_view(t);
    // One line of the page before stays in view, for context, and the
    // caret is on a line in view.
    if (next_bottom < 40) {
      EXPECT_EQ(next_top, bottom) << "press " << presses;
    }
    EXPECT_GE(f->caret_index().first, next_top);
    EXPECT_LE(f->caret_index().first, next_bottom);
    for (int l = std::max(next_top, bottom + 1); l <= next_bottom; ++l) {
      ++seen[static_cast<std::size_t>(l)];
    }
    top = next_top;
    bottom = next_bottom;
  }
  for (int l = 1; l <= 40; ++l) {
    EXPECT_EQ(seen[static_cast<std::size_t>(l)], 1) << "line " << l;
  }
  // Each page brings page - 1 new lines: 40 lines of 9 visible take four
  // presses after the first page, not one.
  const int fresh = page - 1;
  EXPECT_EQ(presses, (40 - page + fresh - 1) / fresh);
  for (int back = 0; back < 40 && lines_in_view(t).first > 1; ++back) {
    const int before = lines_in_view(t).first;
    press(t, "Prior");
    settle();
    const auto [up_top, up_bottom] = lines_in_view(t);
    if (up_top > 1) {
      EXPECT_EQ(up_bottom, before);
    }
  }
  EXPECT_EQ(lines_in_view(t).first, 1);
  EXPECT_EQ(f->text(), text);
}

TEST_F(EditKeyboardTest, AnEntryScrollsToKeepItsCaretInView) {
  tk::Widget e = tk::make(root_, "ttk::entry", {{"width", 10}});
  e.pack();
  settle();
  auto f = tk::edit::attach(e);
  f->set_text("اجتماع مع Ahmed الساعة 3:30 في المكتب الرئيسي");
  focus(e);
  auto caret_in_view = [&](const std::string& after) {
    settle();
    auto box = tk::split_list(e.call({"bbox", "insert"}));
    ASSERT_EQ(box.size(), 4u) << after;
    const int x = tk::int_of(box[0]);
    EXPECT_GE(x, 0) << after;
    EXPECT_LE(x, e.winfo_int("width")) << after;
  };
  // Home is the right end of this right-to-left line, End the left.
  for (const char* key : {"Home", "End", "Home", "Left", "Left", "End", "Right",
                          "ctrl+Left", "ctrl+Right", "shift+Home"}) {
    press(e, key);
    caret_in_view(key);
  }
}

TEST_F(EditKeyboardTest, WordKeysMoveOnScreenAndDeleteLogicalWords) {
  // "مرحبا Ali 42 يا": shown "اي Ali 42 ابحرم" (the Latin and the digits
  // one left-to-right run). A word starts at its reading side: the right
  // edge of an Arabic word, the left edge of a Latin one or a number.
  struct Row {
    const char* start;
    int caret;  // logical, before the keys
    std::vector<std::string> keys;
    const char* text;
    int caret_after;
    const char* selected;
  };
  const Row rows[] = {
      // From the right end leftwards: 42, Ali, يا, the left end.
      {"مرحبا Ali 42 يا", 0, {"ctrl+Left"}, "مرحبا Ali 42 يا", 10, ""},
      {"مرحبا Ali 42 يا",
       0,
       {"ctrl+Left", "ctrl+Left"},
       "مرحبا Ali 42 يا",
       6,
       ""},
      {"مرحبا Ali 42 يا",
       0,
       {"ctrl+Left", "ctrl+Left", "ctrl+Left"},
       "مرحبا Ali 42 يا",
       13,
       ""},
      {"مرحبا Ali 42 يا",
       0,
       {"ctrl+Left", "ctrl+Left", "ctrl+Left", "ctrl+Left"},
       "مرحبا Ali 42 يا",
       15,
       ""},
      // And back rightwards, stopping at the same edges.
      {"مرحبا Ali 42 يا", 15, {"ctrl+Right"}, "مرحبا Ali 42 يا", 13, ""},
      {"مرحبا Ali 42 يا",
       15,
       {"ctrl+Right", "ctrl+Right", "ctrl+Right", "ctrl+Right"},
       "مرحبا Ali 42 يا",
       0,
       ""},
      // With Shift they select.
      {"مرحبا Ali 42 يا",
       0,
       {"ctrl+shift+Left", "ctrl+shift+Left"},
       "مرحبا Ali 42 يا",
       6,
       "مرحبا "},
      // Ctrl+Backspace: the word before the caret, over the spaces.
      {"مرحبا Ali 42 يا", 15, {"ctrl+BackSpace"}, "مرحبا Ali 42 ", 13, ""},
      {"مرحبا Ali 42 يا",
       15,
       {"ctrl+BackSpace", "ctrl+BackSpace"},
       "مرحبا Ali ",
       10,
       ""},
      {"مرحبا Ali 42 يا", 9, {"ctrl+BackSpace"}, "مرحبا  42 يا", 6, ""},
      // Ctrl+Delete: the word after, with the spaces after it.
      {"مرحبا Ali 42 يا", 0, {"ctrl+Delete"}, "Ali 42 يا", 0, ""},
      {"مرحبا Ali 42 يا", 6, {"ctrl+Delete"}, "مرحبا 42 يا", 6, ""},
      // Harakat belong to their word; punctuation is a word of its own.
      {"بَيْتٌ كبير", 6, {"ctrl+BackSpace"}, " كبير", 0, ""},
      {"بَيْتٌ كبير", 0, {"ctrl+Delete"}, "كبير", 0, ""},
      {"مرحبا، Ali", 6, {"ctrl+BackSpace"}, "مرحبا Ali", 5, ""},
      {"3:30 مساءً", 4, {"ctrl+BackSpace"}, "3: مساءً", 2, ""},
      // A line break is a stop of its own.
      {"مع\nAli", 3, {"ctrl+BackSpace"}, "معAli", 2, ""},
      {"مع\nAli", 2, {"ctrl+Delete"}, "معAli", 2, ""},
      // The selection goes first.
      {"مرحبا Ali", 0, {"shift+End", "ctrl+BackSpace"}, "", 0, ""},
  };
  for (const Row& r : rows) {
    tk::Text t = note();
    auto f = tk::edit::field_of(t);
    f->set_text(r.start);
    f->move_caret(r.caret);
    for (const std::string& k : r.keys) press(t, k);
    settle();
    const std::string row = std::string(r.start) + " @" +
                            std::to_string(r.caret) + " + " + r.keys.back();
    EXPECT_EQ(f->text(), r.text) << row;
    EXPECT_EQ(f->model().caret().pos, r.caret_after) << row;
    EXPECT_EQ(utf8_encode(f->model().selected_text()), r.selected) << row;
    EXPECT_EQ(t.call({"get", "1.0", "end-1c"}), shown_text(*f)) << row;
    EXPECT_EQ(f->caret_index(), f->layer_caret()) << row;
    t.destroy();
  }
}

TEST_F(EditKeyboardTest, AWordDeletedIsOneUndoStep) {
  tk::Text t = note();
  auto f = tk::edit::field_of(t);
  press(t, "abc def");
  press(t, "ctrl+BackSpace");
  press(t, "ctrl+BackSpace");
  EXPECT_EQ(f->text(), "");
  press(t, "ctrl+z");
  EXPECT_EQ(f->text(), "abc ");
  press(t, "ctrl+z");
  EXPECT_EQ(f->text(), "abc def");
}

TEST_F(EditKeyboardTest, ControlUpAndDownGoByParagraph) {
  tk::Text t = note();
  auto f = tk::edit::field_of(t);
  f->set_text("مع\nAli يا\n3:30");
  f->move_caret(5);  // inside the second paragraph
  press(t, "ctrl+Up");
  EXPECT_EQ(f->model().caret().pos, 3);
  press(t, "ctrl+Up");
  EXPECT_EQ(f->model().caret().pos, 0);
  press(t, "ctrl+shift+Down");
  press(t, "ctrl+shift+Down");
  EXPECT_EQ(utf8_encode(f->model().selected_text()), "مع\nAli يا\n");
  press(t, "ctrl+Down");
  EXPECT_EQ(f->model().caret().pos, 14);
  EXPECT_EQ(f->caret_index(), f->layer_caret());
}

TEST_F(EditKeyboardTest, ATabShowsAsAGapOfTheTabWidth) {
  tk::Text t = note();
  auto f = tk::edit::field_of(t);
  const std::string font = t.cget("font");
  const int stop = 8 * tk::int_of(tk::call({"font", "measure", font, "0"}));
  f->set_text("مع\nمع\tAli\n\tمع");
  settle();
  auto box = [&](const std::string& idx) {
    auto b = tk::split_list(t.call({"bbox", idx}));
    EXPECT_EQ(b.size(), 4u) << idx;
    return b.size() == 4 ? std::vector<int>{tk::int_of(b[0]), tk::int_of(b[1]),
                                            tk::int_of(b[2]), tk::int_of(b[3])}
                         : std::vector<int>{0, 0, 0, 0};
  };
  auto right_end = [&](int line) {
    auto b = box(std::to_string(line) + ".end - 1c");
    return b[0] + b[2];
  };
  // Shown "Ali\tعم": right-to-left, the tab stops count from the right
  // margin, so Ali ends one stop left of the end of مع.
  ASSERT_EQ(utf8_encode(f->shown_lines()[1]), "Ali\t\uFECA\uFEE3");
  const auto tab = box("2.3");
  const auto ma = box("2.4");
  EXPECT_EQ(right_end(2), right_end(1));  // still flush right
  EXPECT_EQ(tab[0] + tab[2], ma[0]);
  EXPECT_EQ(right_end(2) - tab[0], stop);
  // A tab at a line's start indents it by one stop.
  const auto indent = box("3.2");
  EXPECT_EQ(indent[2], stop);
  EXPECT_EQ(indent[0] + indent[2], right_end(1));
  EXPECT_EQ(t.call({"get", "1.0", "end-1c"}), shown_text(*f));
  // Typing on the line keeps it so; removing the tab brings the plain
  // right-justified line back.
  f->move_caret(static_cast<int>(utf8_decode("مع\nمع").size()));
  press(t, "x");
  settle();
  EXPECT_EQ(right_end(2), right_end(1));
  press(t, "ctrl+z");
  f->move_caret(static_cast<int>(utf8_decode("مع\nمع\t").size()));
  press(t, "BackSpace");
  settle();
  EXPECT_EQ(f->text(), "مع\nمعAli\n\tمع");
  EXPECT_EQ(right_end(2), right_end(1));
  EXPECT_EQ(t.call({"get", "1.0", "end-1c"}), shown_text(*f));
  // Lines break so that they fit wherever their stops fall.
  f->set_text("مع\tمع\tمع\tمع\tمع\tمع\tمع");
  settle();
  const int lines = static_cast<int>(f->shown_lines().size());
  ASSERT_GT(lines, 1);
  for (int line = 1; line <= lines; ++line) {
    EXPECT_GE(box(std::to_string(line) + ".0")[0], 0) << line;
    EXPECT_LE(right_end(line), t.winfo_int("width")) << line;
  }
}

TEST_F(EditKeyboardTest, TabIntoAFieldSelectsItSoTypingReplaces) {
  tk::Widget first = tk::make(root_, "ttk::entry");
  tk::Widget second = tk::make(root_, "ttk::entry");
  first.pack();
  second.pack();
  settle();
  tk::edit::attach(first);
  auto f = tk::edit::attach(second);
  f->set_text("مرحبا Ali");
  focus(first);
  press(first, "Tab");
  settle();
  ASSERT_EQ(tk::call({"focus"}), second.path());
  EXPECT_EQ(utf8_encode(f->model().selected_text()), "مرحبا Ali");
  EXPECT_EQ(second.call({"selection", "present"}), "1");
  press(second, "x");
  EXPECT_EQ(f->text(), "x");
  EXPECT_EQ(second.call({"selection", "present"}), "0");
}

TEST_F(EditKeyboardTest, TheWindowsOwnKeysStillReachIt) {
  tk::Text t = note();
  tk::Widget e = tk::make(root_, "ttk::entry");
  e.pack();
  settle();
  auto f = tk::edit::field_of(t);
  f->set_text("مع Ali");
  int alt_s = 0, returns = 0;
  root_.bind("<Alt-Key-s>", [&](tk::Event&) { ++alt_s; });
  root_.bind("<Return>", [&](tk::Event&) { ++returns; });
  focus(t);
  t.event_generate("<KeyPress>", {{"keysym", "s"}, {"state", alt_bit()}});
  EXPECT_EQ(alt_s, 1);
  EXPECT_EQ(f->text(), "مع Ali");
  // Control+Tab leaves a note (Tab itself is typed).
  press(t, "ctrl+Tab");
  settle();
  EXPECT_EQ(tk::call({"focus"}), e.path());
  press(e, "Return");
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(f->text(), "مع Ali");
}

// Every key sequence Tk's own Text and entry classes bind, directly or
// through a virtual event, as a bare key and with Alt, Control and Shift.
struct Key {
  std::string keysym;
  unsigned state = 0;
};
std::vector<Key> class_keys() {
  std::set<std::string> seqs;
  for (const char* cls : {"Text", "Entry", "TEntry", "TCombobox"}) {
    for (const std::string& s : tk::split_list(tk::call({"bind", cls}))) {
      if (!s.starts_with("<<")) {
        seqs.insert(s);
        continue;
      }
      for (const std::string& phys :
           tk::split_list(tk::call({"event", "info", s}))) {
        seqs.insert(phys);
      }
    }
  }
  const unsigned alt = alt_bit();
  std::vector<Key> out;
  for (const std::string& seq : seqs) {
    if (seq.find("Key") == std::string::npos) continue;  // the mouse's
    std::vector<std::string> parts;
    std::string body = seq.substr(1, seq.size() - 2);
    for (std::size_t p = 0;;) {
      const std::size_t dash = body.find('-', p);
      parts.push_back(body.substr(p, dash - p));
      if (dash == std::string::npos) break;
      p = dash + 1;
    }
    Key k;
    std::vector<std::string> keysyms = {"a", "space"};  // any key
    for (const std::string& part : parts) {
      if (part == "Shift") {
        k.state |= kShiftBit;
      } else if (part == "Control") {
        k.state |= kControlBit;
      } else if (part == "Alt" || part == "Meta" || part == "Mod1") {
        k.state |= alt;
      } else if (part != "Key" && part != "KeyPress" && !part.empty()) {
        keysyms = {part};
      }
    }
    for (const std::string& ks : keysyms) {
      for (unsigned extra : {0u, kShiftBit, kControlBit, alt,
                             kControlBit | kShiftBit, alt | kShiftBit}) {
        out.push_back(Key{ks, k.state | extra});
      }
    }
  }
  return out;
}

TEST_F(EditKeyboardTest, NoKeyChangesTkBehindTheLayer) {
  const std::vector<Key> keys = class_keys();
  ASSERT_GT(keys.size(), 300u);
  tk::clipboard_clear();
  tk::clipboard_append("نص Ali");
  tk::Text t = note(20);
  tk::Widget e = tk::make(root_, "ttk::entry");
  tk::Widget c = tk::make(
      root_, "ttk::combobox",
      {{"values", tk::Value(std::vector<std::string>{"الشغل", "Home"})}});
  e.pack();
  c.pack();
  settle();
  tk::edit::attach(e);
  const std::string start = "مرحبا Ali 42 يا\nسطر (ثانٍ) 3:30";
  for (const tk::Widget& w : {tk::Widget(t), e, c}) {
    auto f = tk::edit::field_of(w);
    ASSERT_TRUE(f);
    const bool multi = w.winfo("class") == "Text";
    int generated = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      f->set_text(start);
      if (i % 2 == 0) {
        // Inside one word: an entry shows a selection across a change of
        // direction in pieces of its own, not as Tk's selection.
        f->select(1, 4);
      } else {
        f->move_caret(7);
      }
      if (tk::call({"focus"}) != w.path()) focus(w);
      try {
        w.event_generate("<KeyPress>", {{"keysym", keys[i].keysym},
                                        {"state", keys[i].state}});
        ++generated;
      } catch (const tk::TclError&) {
        continue;  // no such key on this keyboard
      }
      if (w.winfo("class") == "TCombobox") {
        tk::call({"ttk::combobox::Unpost", w});
      }
      const std::string what = w.path() + " " + keys[i].keysym + " state " +
                               std::to_string(keys[i].state);
      if (multi) {
        ASSERT_EQ(w.call({"get", "1.0", "end-1c"}), shown_text(*f)) << what;
        const std::string sel = w.call({"tag", "ranges", "sel"});
        if (!sel.empty()) {
          ASSERT_EQ(sel, w.call({"tag", "ranges", "qvsel"})) << what;
        }
        ASSERT_EQ(!w.call({"tag", "ranges", "qvsel"}).empty(),
                  f->model().has_selection())
            << what;
      } else {
        ASSERT_EQ(w.call({"get"}), shown_text(*f)) << what;
        // A selection across a change of direction shows in pieces of the
        // layer's own, with Tk's cleared: Tk never selects on its own.
        if (w.call({"selection", "present"}) == "1") {
          ASSERT_TRUE(f->model().has_selection()) << what;
        }
      }
      ASSERT_EQ(f->caret_index(), f->layer_caret()) << what;
    }
    EXPECT_GT(generated, 300) << w.path();
  }
}

}  // namespace
