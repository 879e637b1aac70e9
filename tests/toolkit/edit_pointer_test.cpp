// The pointer in the editing layer, through Tk's own event path on a
// display of the test's own: clicks beside and below the text, drags past
// the window's edges (the view scrolls, the selection follows, and Tk's
// own selection and caret stay the layer's), the caret of an empty line,
// an entry's selection pieces across a change of direction, triple clicks
// and the blank beside a selected line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace {

using platform::utf8_decode;
using platform::utf8_encode;

constexpr unsigned kButton1 = 256;

class EditPointerTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    qvtest::TkTest::SetUp();
    move_to_private_display();
  }

  tk::Text note(int width_chars = 30, int height_lines = 6) {
    auto t = tk::make<tk::Text>(
        root_, "text",
        {{"width", width_chars},
         {"height", height_lines},
         {"background", "#202020"},
         {"foreground", "#e0e0e0"},
         {"selectbackground", "#3060c0"},
         {"selectforeground", "#ffffff"},
         {"font", tk::Value(std::vector<tk::Value>{"DejaVu Sans", 12})}});
    t.pack();
    settle();
    tk::edit::attach(t);
    tk::call({"focus", "-force", t});
    settle();
    return t;
  }

  static std::vector<int> box(const tk::Widget& w, const std::string& index) {
    std::vector<int> out;
    for (const std::string& v : tk::split_list(w.call({"bbox", index}))) {
      out.push_back(tk::int_of(v));
    }
    return out;
  }

  static void key(const tk::Widget& w, const std::string& keysym,
                  unsigned state = 0) {
    w.event_generate("<KeyPress>", {{"keysym", keysym}, {"state", state}});
    w.event_generate("<KeyRelease>", {{"keysym", keysym}, {"state", state}});
  }

  static void click(const tk::Widget& w, int x, int y, int time = 0) {
    tk::Options at{{"x", x}, {"y", y}};
    if (time != 0) at.push_back({"time", time});
    w.event_generate("<ButtonPress-1>", at);
    at.push_back({"state", kButton1});
    w.event_generate("<ButtonRelease-1>", at);
  }

  // The pointer held down moves to (x, y) and leaves the window there.
  static void drag_out(const tk::Widget& w, int x, int y) {
    w.event_generate("<Motion>", {{"x", x}, {"y", y}, {"state", kButton1}});
    w.event_generate("<Leave>", {{"x", x}, {"y", y}, {"state", kButton1}});
  }

  static void release(const tk::Widget& w, int x, int y) {
    w.event_generate("<ButtonRelease-1>",
                     {{"x", x}, {"y", y}, {"state", kButton1}});
  }

  static int inset(const tk::Widget& w) {
    int n = 0;
    for (const char* o : {"-padx", "-borderwidth", "-highlightthickness"}) {
      n += tk::int_of(tk::call({"winfo", "pixels", w, w.call({"cget", o})}));
    }
    return n;
  }

  static std::string copied(const tk::Widget& w) {
    key(w, "c", 4);
    return tk::clipboard_get();
  }
};

TEST_F(EditPointerTest, ClicksBelowAndBesideLinesGoToTheNearerEnd) {
  struct Row {
    const char* text;
    const char* where;  // "below", or "left"/"right" of line 1 or 2
    int line;
    const char* want;  // after typing x there
  };
  const Row rows[] = {
      // Below the text, under the left half of the last line's rightmost
      // letter: still the end of the text.
      {"مكالمة\nSara", "below", 2, "مكالمة\nSarax"},
      {"Sara\nمكالمة", "below", 2, "Sara\nمكالمةx"},
      {"مكالمة", "below", 1, "مكالمةx"},
      // Beside a right-to-left line: its left end is its end.
      {"مكالمة\nSara", "left", 1, "مكالمةx\nSara"},
      {"مكالمة\nSara", "right", 1, "xمكالمة\nSara"},
      // Beside a left-to-right line: its left end is its start.
      {"مكالمة\nSara", "left", 2, "مكالمة\nxSara"},
      {"مكالمة\nSara", "right", 2, "مكالمة\nSarax"},
  };
  for (const Row& r : rows) {
    tk::Text t = note();
    auto f = tk::edit::field_of(t);
    f->set_text(r.text);
    settle();
    const std::string where = std::string(r.where);
    const std::string line = std::to_string(r.line);
    const std::vector<int> first = box(t, line + ".0");
    const int count = static_cast<int>(f->shown_lines()[r.line - 1].size());
    const std::vector<int> last =
        box(t, line + "." + std::to_string(count - 1));
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(last.size(), 4u);
    int x = 0, y = first[1] + first[3] / 2;
    if (where == "below") {
      x = last[0] + last[2] / 4;
      y = last[1] + last[3] + 10;
    } else if (where == "left") {
      x = first[0] / 2;
    } else {
      x = t.winfo_int("width") - 2;
    }
    click(t, x, y);
    key(t, "x");
    EXPECT_EQ(f->text(), r.want) << r.text << " " << where << " " << r.line;
    t.destroy();
  }
}

// A drag out of the window scrolls it line by line while held; the
// selection follows to the text's end (or start), and Tk's own selection
// and caret are the layer's: what is highlighted is what is copied and
// what the next key replaces.
TEST_F(EditPointerTest, DraggingPastAnEdgeScrollsAndExtendsTheSelection) {
  std::string text;
  for (int i = 1; i <= 24; ++i) {
    if (i > 1) text += "\n";
    text += "سطر " + std::to_string(i) + " هنا";
  }
  const std::size_t size = utf8_decode(text).size();
  for (bool down : {true, false}) {
    tk::Text t = note();
    auto f = tk::edit::field_of(t);
    f->set_text(text);
    f->move_caret(down ? 0 : static_cast<int>(size));
    settle();
    // From inside the second visible line, out past the bottom or top.
    const std::string top = t.call({"index", "@0,0"});
    const int first_line =
        tk::int_of(tk::split_list(tk::call({"split", top, "."}))[0]);
    const std::vector<int> b = box(t, std::to_string(first_line + 1) + ".2");
    ASSERT_EQ(b.size(), 4u);
    const int x = b[0] + 1, y = b[1] + b[3] / 2;
    t.event_generate("<ButtonPress-1>", {{"x", x}, {"y", y}});
    const int pressed = f->model().caret().pos;
    const int out_y = down ? t.winfo_int("height") + 40 : -40;
    drag_out(t, x, out_y);
    // All along, Tk's own selection is the highlighted one.
    int differed = 0;
    ASSERT_TRUE(qvtest::pump_until(
        [&] {
          if (t.call({"tag", "ranges", "sel"}) !=
              t.call({"tag", "ranges", "qvsel"})) {
            ++differed;
          }
          auto [from, to] = f->model().selection();
          return down ? to == static_cast<int>(size) : from == 0;
        },
        std::chrono::seconds(20)))
        << (down ? "down" : "up");
    EXPECT_EQ(differed, 0);
    release(t, x, out_y);
    settle();
    const std::string view = tk::split_list(t.call({"yview"}))[0];
    if (down) {
      EXPECT_GT(std::stod(view), 0.5);
    } else {
      EXPECT_EQ(std::stod(view), 0.0);
    }
    EXPECT_EQ(t.call({"tag", "ranges", "sel"}),
              t.call({"tag", "ranges", "qvsel"}));
    EXPECT_NE(t.call({"tag", "ranges", "sel"}), "");
    // The caret stands where the layer has it: the text's end at the
    // left end of the last line, or its start at the right of the first.
    const std::pair<int, int> caret =
        down ? std::pair<int, int>{24, 0}
             : std::pair<int, int>{
                   1, static_cast<int>(f->shown_lines()[0].size())};
    EXPECT_EQ(f->caret_index(), caret);
    const std::u32string want =
        down ? utf8_decode(text).substr(static_cast<std::size_t>(pressed))
             : utf8_decode(text).substr(0, static_cast<std::size_t>(pressed));
    EXPECT_EQ(utf8_decode(copied(t)), want);
    // Nothing moves once the button is up.
    qvtest::pump_for(std::chrono::milliseconds(150));
    EXPECT_EQ(utf8_decode(copied(t)), want);
    key(t, "x");
    const std::u32string all = utf8_decode(text);
    EXPECT_EQ(utf8_decode(f->text()),
              down ? all.substr(0, static_cast<std::size_t>(pressed)) + U"x"
                   : U"x" + all.substr(static_cast<std::size_t>(pressed)));
    EXPECT_EQ(t.call({"tag", "ranges", "sel"}), "");
    t.destroy();
  }
}

TEST_F(EditPointerTest, DraggingPastAnEntrysEndsScrollsIt) {
  const std::string text =
      "The quick brown fox jumps over the lazy dog, again and again";
  const int size = static_cast<int>(text.size());
  for (bool right : {true, false}) {
    tk::Widget e = tk::make(root_, "ttk::entry", {{"width", 12}});
    e.pack();
    settle();
    auto f = tk::edit::attach(e);
    f->set_text(text);
    tk::call({"focus", "-force", e});
    f->move_caret(right ? 0 : size);
    e.call({"xview", right ? 0 : size});
    settle();
    const int x = right ? 4 : e.winfo_int("width") - 4;
    e.event_generate("<ButtonPress-1>", {{"x", x}, {"y", 5}});
    const int pressed = f->model().caret().pos;
    const int out_x = right ? e.winfo_int("width") + 40 : -40;
    drag_out(e, out_x, 5);
    ASSERT_TRUE(qvtest::pump_until(
        [&] {
          auto [from, to] = f->model().selection();
          return right ? to == size : from == 0;
        },
        std::chrono::seconds(20)));
    release(e, out_x, 5);
    const int from = right ? pressed : 0, to = right ? size : pressed;
    EXPECT_EQ(tk::int_of(e.call({"index", "sel.first"})), from);
    EXPECT_EQ(tk::int_of(e.call({"index", "sel.last"})), to);
    EXPECT_EQ(tk::int_of(e.call({"index", "insert"})), right ? size : 0);
    EXPECT_EQ(copied(e), text.substr(static_cast<std::size_t>(from),
                                     static_cast<std::size_t>(to - from)));
    e.destroy();
  }
}

// An empty line's caret stands at the right edge, where the first letter
// of a right-to-left line appears; Tk holds no character for it.
TEST_F(EditPointerTest, AnEmptyLinesCaretIsAtItsRightEdge) {
  struct Row {
    const char* start;
    const char* text;  // after Return, when start is not empty
  };
  const Row rows[] = {{"", ""}, {"مع", "مع\n"}, {"مع\nAli", "مع\nAli\n"}};
  for (const Row& r : rows) {
    tk::Text t = note();
    auto f = tk::edit::field_of(t);
    f->set_text(r.start);
    if (*r.start != '\0') key(t, "Return");
    settle();
    EXPECT_EQ(f->text(), r.text);
    std::vector<int> caret = box(t, "insert");
    ASSERT_EQ(caret.size(), 4u) << r.start;
    EXPECT_EQ(caret[0], t.winfo_int("width") - inset(t)) << r.start;
    // Tk holds the shown lines only; reading back gives the text.
    std::string shown;
    const auto lines = f->shown_lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      shown += (i > 0 ? "\n" : "") + utf8_encode(lines[i]);
    }
    EXPECT_EQ(t.call({"get", "1.0", "end-1c"}), shown);
    EXPECT_EQ(t.get("1.0", "end-1c"), r.text);
    // The first letter typed shows where the caret was.
    tk::Event letter_key;
    letter_key.widget = t.path();
    letter_key.char_ = "م";
    f->key(letter_key);
    settle();
    std::vector<int> letter = box(t, "end-1c linestart");
    ASSERT_EQ(letter.size(), 4u);
    EXPECT_EQ(letter[0] + letter[2], caret[0]) << r.start;
    t.destroy();
  }
}

// An entry's selection across a change of direction shows as its pieces,
// each over exactly the characters it holds; one stretch is Tk's own.
TEST_F(EditPointerTest, AnEntryShowsTheSelectionsPiecesExactly) {
  tk::Widget e = tk::make(
      root_, "ttk::entry",
      {{"width", 20},
       {"font", tk::Value(std::vector<tk::Value>{"DejaVu Sans", 12})}});
  e.pack();
  settle();
  auto f = tk::edit::attach(e);
  f->set_text("مع Ali");  // shown "Ali عم"
  tk::call({"focus", "-force", e});
  settle();
  auto shown_pieces = [&] {
    std::vector<std::vector<int>> out;  // x, width, and the label's text
    for (const std::string& c :
         tk::split_list(tk::call({"winfo", "children", e}))) {
      if (tk::call({"winfo", "manager", c}) != "place") continue;
      const int x = tk::int_of(tk::call({"winfo", "x", c}));
      if (x < 0) continue;
      out.push_back({x, tk::int_of(tk::call({"winfo", "width", c}))});
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  auto span = [&](int from, int to) {  // shown characters [from, to)
    const std::vector<int> a = box(e, std::to_string(from));
    const std::vector<int> b = box(e, std::to_string(to - 1));
    return std::vector<int>{a[0], b[0] + b[2] - a[0]};
  };
  // "ع A": the A at the left, the space and ع at the right.
  f->select(1, 4);
  settle();
  EXPECT_EQ(e.call({"selection", "present"}), "0");
  EXPECT_EQ(shown_pieces(),
            (std::vector<std::vector<int>>{span(0, 1), span(3, 5)}));
  EXPECT_EQ(copied(e), "ع A");
  // One stretch: Tk's own selection, no pieces over it.
  f->select(3, 6);
  settle();
  EXPECT_EQ(e.call({"index", "sel.first"}), "0");
  EXPECT_EQ(e.call({"index", "sel.last"}), "3");
  EXPECT_TRUE(shown_pieces().empty());
  EXPECT_EQ(copied(e), "Ali");
  // A press on a piece is a press on the entry beneath.
  f->select(1, 4);
  settle();
  std::string over_a;
  for (const std::string& c :
       tk::split_list(tk::call({"winfo", "children", e}))) {
    if (tk::int_of(tk::call({"winfo", "x", c})) >= 0 &&
        tk::call({"winfo", "manager", c}) == "place" && over_a.empty() &&
        tk::int_of(tk::call({"winfo", "x", c})) == span(0, 1)[0]) {
      over_a = c;
    }
  }
  ASSERT_FALSE(over_a.empty());
  tk::call({"event", "generate", over_a, "<ButtonPress-1>", "-x", 1, "-y", 2});
  tk::call({"event", "generate", over_a, "<ButtonRelease-1>", "-x", 1, "-y", 2,
            "-state", kButton1});
  settle();
  EXPECT_FALSE(f->model().has_selection());
  EXPECT_EQ(f->model().caret().pos, 3);  // before the A
  EXPECT_TRUE(shown_pieces().empty());
}

TEST_F(EditPointerTest, ATripleClickSelectsTheParagraph) {
  tk::Text t = note();
  auto f = tk::edit::field_of(t);
  f->set_text("أول سطر\nثاني سطر هنا\nثالث");
  settle();
  const std::vector<int> b = box(t, "2.3");
  ASSERT_EQ(b.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    click(t, b[0] + 1, b[1] + b[3] / 2, 100000 + 40 * i);
  }
  EXPECT_EQ(utf8_encode(f->model().selected_text()), "ثاني سطر هنا");
  EXPECT_EQ(t.call({"tag", "ranges", "sel"}),
            t.call({"tag", "ranges", "qvsel"}));
  EXPECT_EQ(copied(t), "ثاني سطر هنا");
  key(t, "x");
  EXPECT_EQ(f->text(), "أول سطر\nx\nثالث");
}

// Lines are justified right: the blank at the left of a line whose left
// end is selected keeps the background, and no character moves.
TEST_F(EditPointerTest, ASelectionAtALinesLeftEndLeavesTheBlankUnpainted) {
  tk::Text t = note();
  auto f = tk::edit::field_of(t);
  // Lines below the view too: they are drawn when scrolled to.
  std::string text = "مع Ali\nسطر طويل هنا\nAli";
  for (int i = 0; i < 12; ++i) text += "\nسطر " + std::to_string(i) + " هنا";
  f->set_text(text);
  f->move_caret(0);
  settle();
  std::vector<std::vector<int>> before;
  for (const char* i : {"1.0", "1.5", "2.0", "2.11", "3.0", "3.2"}) {
    before.push_back(box(t, i));
  }
  // All of it, the caret at the start: the view stays at the top.
  f->select(static_cast<int>(utf8_decode(text).size()), 0);
  settle();
  std::vector<std::vector<int>> after;
  for (const char* i : {"1.0", "1.5", "2.0", "2.11", "3.0", "3.2"}) {
    after.push_back(box(t, i));
  }
  EXPECT_EQ(after, before);
  // The pixels: a row through each line, from the window's inside edge to
  // just before its first character, is the background; the character's
  // own box has the selection's colour.
  const std::string screen = tk::call({"winfo", "screen", t});
  const std::string id = tk::call({"winfo", "id", t});
  for (const char* line : {"1.0", "2.0", "3.0", "end-1c linestart"}) {
    if (line[0] == 'e') {
      t.call({"yview", "moveto", 1});
      settle();
    }
    const std::vector<int> b = box(t, line);
    ASSERT_EQ(b.size(), 4u);
    const int left = inset(t) + 1, width = b[0] - 2 - left;
    ASSERT_GT(width, 10);
    auto pixels = [&](int x, int w) -> std::optional<std::string> {
      return qvtest::run_tool({"import", "-display", screen, "-window", id,
                               "-crop",
                               std::to_string(w) + "x1+" + std::to_string(x) +
                                   "+" + std::to_string(b[1] + b[3] / 2),
                               "txt:-"});
    };
    std::optional<std::string> blank = pixels(left, width);
    if (!blank) GTEST_SKIP() << "no ImageMagick to read the window";
    // One line a pixel after a header, in 16 bits a channel:
    // "x,y: (r,g,b)  #rrrrggggbbbb  ...".
    const std::string background = ": (8224,8224,8224)";
    const std::string selected = ": (12336,24672,49344)";
    int seen = 0;
    for (std::size_t at = blank->find(": ("); at != std::string::npos;
         at = blank->find(": (", at + 1)) {
      if (blank->compare(at, background.size(), background) != 0) {
        ADD_FAILURE() << line << " painted "
                      << blank->substr(at, blank->find(')', at) - at);
        break;
      }
      ++seen;
    }
    EXPECT_GE(seen, width) << line;
    EXPECT_NE(pixels(b[0], b[2])->find(selected), std::string::npos) << line;
  }
}

}  // namespace
