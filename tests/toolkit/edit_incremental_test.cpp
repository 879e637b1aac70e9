// The editing layer sends Tk only the paragraphs an edit touched: after
// every edit of a note of many paragraphs (at its start, middle and end,
// splitting and joining paragraphs, pasting, replacing a selection across
// paragraphs, undo and redo over all of them), the lines Tk shows and the
// caret are exactly what a field laying the same text out anew shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit_field_fixture.h"
#include "toolkit/widgets.h"

namespace {

using platform::utf8_decode;

class EditIncrementalTest : public qv_test::EditFieldTest {};

// Paragraphs of Arabic, Latin and digits, some wrapping onto several
// lines, some empty.
std::string many_paragraphs() {
  const char* kinds[] = {
      "اشتري لبن وعيش", "",
      "meeting with Ahmed at 3:30 about the budget for next year",
      "الاجتماع مع Ali الساعة 10 بكرة عن الميزانية 100% تمام", "12345"};
  std::string out;
  for (int i = 0; i < 40; ++i) {
    if (i > 0) out += "\n";
    const std::string kind = kinds[i % 5];
    if (!kind.empty()) out += std::to_string(i) + " " + kind;
  }
  return out;
}

TEST_F(EditIncrementalTest, EveryEditShowsWhatAFullLayoutShows) {
  tk::Text edited = area();
  tk::Text fresh = area();
  tk::Text eager = area();
  settle();
  auto f = tk::edit::attach(edited);
  auto g = tk::edit::attach(fresh);
  auto h = tk::edit::attach(eager);
  // The text laid out paragraph by paragraph as it comes, a few hundred
  // at a time: nothing is left for the background.
  auto eager_lines = [&](const std::string& text) {
    h->set_text("");
    std::string piece;
    int lines = 0;
    for (char c : text + "\n") {
      if (c == '\n' && ++lines % 300 == 0) {
        h->paste(piece);
        piece.clear();
      }
      piece.push_back(c);
    }
    piece.pop_back();
    h->paste(piece);
    EXPECT_FALSE(h->layout_pending());
    EXPECT_EQ(h->text(), text);
    return h->shown_lines();
  };
  f->set_text(many_paragraphs());
  settle();
  // Some paragraphs take several lines.
  ASSERT_GT(f->shown_lines().size(), 45u);

  auto pos_of = [&](const std::string& piece) {
    const std::u32string all = utf8_decode(f->text());
    const auto at = all.find(utf8_decode(piece));
    EXPECT_NE(at, std::u32string::npos) << piece;
    return static_cast<int>(at);
  };
  auto key = [&](const char* keysym) {
    tk::Event e;
    e.widget = edited.path();
    e.keysym = keysym;
    if (std::string(keysym).size() == 1) e.char_ = keysym;
    f->key(e);
  };
  const int end = static_cast<int>(utf8_decode(many_paragraphs()).size());
  // More paragraphs than a change lays out at once: the rest are laid out
  // in the background, from the event loop.
  std::string long_list;
  for (int i = 0; i < 2000; ++i) {
    long_list += "بند " + std::to_string(i) +
                 " item with some more words, wrapping onto a second line\n";
  }

  struct Row {
    const char* what;
    std::function<void()> edit;
  };
  const std::vector<Row> rows = {
      {"a letter at the start",
       [&] {
         f->move_caret(0);
         key("x");
       }},
      {"a letter at the end",
       [&] {
         f->move_caret(end + 1);
         key("y");
       }},
      {"a letter in a wrapped paragraph",
       [&] {
         f->move_caret(pos_of("budget"));
         key("z");
       }},
      {"a word that rewraps its paragraph",
       [&] {
         f->move_caret(pos_of("Ahmed"));
         f->paste("a much longer name here ");
       }},
      {"a paragraph split in two",
       [&] {
         f->move_caret(pos_of("الساعة 10"));
         key("Return");
       }},
      {"a paragraph joined to the one before",
       [&] {
         f->move_caret(pos_of("\n20 ") + 1);
         key("BackSpace");
       }},
      {"a paragraph joined to the one after",
       [&] {
         f->move_caret(pos_of("\n22 "));
         key("Delete");
       }},
      {"an empty paragraph taken away",
       [&] {
         f->move_caret(pos_of("\n\n7 "));
         key("Delete");
       }},
      {"a line break at the very start",
       [&] {
         f->move_caret(0);
         key("Return");
       }},
      {"a line break at the very end",
       [&] {
         f->move_caret(end + 10);
         key("Return");
       }},
      {"paragraphs pasted in the middle",
       [&] {
         f->move_caret(pos_of("\n30 ") + 1);
         f->paste("سطر جديد\n\nnew line two\n");
       }},
      {"two thousand paragraphs pasted, then typed into at once",
       [&] {
         f->move_caret(pos_of("\n25 ") + 1);
         f->paste(long_list);
         ASSERT_TRUE(f->layout_pending());
         f->move_caret(pos_of("بند 700 ") + 4);
         key("w");
       }},
      {"a selection across paragraphs replaced",
       [&] {
         f->select(pos_of("\n12 ") + 1, pos_of("\n17 ") + 3);
         key("q");
       }},
      {"everything erased",
       [&] {
         f->select_all();
         key("BackSpace");
       }},
      {"undo", [&] { f->undo(); }},
      {"undo", [&] { f->undo(); }},
      {"undo", [&] { f->undo(); }},
      {"redo", [&] { f->redo(); }},
      {"undo back to the start",
       [&] {
         while (f->model().text() != utf8_decode(many_paragraphs()) &&
                f->model().undo_steps() > 0) {
           f->undo();
         }
       }},
      {"redo to the end", [&] {
         for (int i = 0; i < 100; ++i) f->redo();
       }}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.edit();
    g->set_text(f->text());
    const tk::edit::Caret c = f->model().caret();
    if (c.after == (c.pos > 0)) g->move_caret(c.pos);
    for (int i = 0; i < 100000 && (f->layout_pending() || g->layout_pending());
         ++i) {
      tk::update();
    }
    ASSERT_FALSE(f->layout_pending() || g->layout_pending());
    settle();
    EXPECT_EQ(f->shown_lines(), g->shown_lines());
    EXPECT_EQ(f->shown_lines(), eager_lines(f->text()));
    EXPECT_EQ(tk_lines(edited), tk_lines(fresh));
    EXPECT_EQ(tk_lines(edited), f->shown_lines());
    if (c.after == (c.pos > 0)) {
      EXPECT_EQ(f->caret_index(), g->caret_index());
    }
  }
  EXPECT_EQ(f->text(), "");  // redone up to the erasure
}

// A note opened with more paragraphs than are laid out at once: the
// rest follow from the event loop, and the note ends up as a field that
// took its text in small pieces shows it.
TEST_F(EditIncrementalTest, ALongNoteOpenedIsLaidOutInTheBackground) {
  std::string text;
  for (int i = 0; i < 1500; ++i) {
    text += "سطر " + std::to_string(i) + " of a note opened with many lines\n";
  }
  tk::Text opened = area();
  opened.insert("1.0", text);
  tk::Text pieces = area();
  settle();
  auto f = tk::edit::attach(opened);
  ASSERT_TRUE(f->layout_pending());
  auto g = tk::edit::attach(pieces);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = at;
    for (int lines = 0; lines < 300 && next < text.size(); ++lines) {
      next = text.find('\n', next) + 1;
    }
    g->paste(text.substr(at, next - at));
    at = next;
  }
  ASSERT_FALSE(g->layout_pending());
  // The caret put on a paragraph still waiting: that one is laid out at
  // once, and the caret stands where it will stay.
  const int middle = static_cast<int>(utf8_decode(text).size()) / 2 + 3;
  f->move_caret(middle);
  g->move_caret(middle);
  ASSERT_TRUE(f->layout_pending());
  auto caret_line = [](const tk::Text& t,
                       const std::shared_ptr<tk::edit::Field>& field) {
    auto [line, column] = field->caret_index();
    return std::make_pair(tk_lines(t)[static_cast<std::size_t>(line - 1)],
                          column);
  };
  EXPECT_EQ(caret_line(opened, f), caret_line(pieces, g));
  for (int i = 0; i < 100000 && f->layout_pending(); ++i) tk::update();
  ASSERT_FALSE(f->layout_pending());
  settle();
  EXPECT_EQ(f->text(), g->text());
  EXPECT_EQ(f->shown_lines(), g->shown_lines());
  EXPECT_EQ(tk_lines(opened), f->shown_lines());
  EXPECT_EQ(f->caret_index(), g->caret_index());
}

// A tab in a paragraph laid out from the event loop shows as a gap too:
// the line Tk holds once the layout is done carries a tab line's tag.
TEST_F(EditIncrementalTest, ATabInAParagraphLaidOutLaterShowsAsAGap) {
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "سطر " + std::to_string(i) + "\n";
  text += "مع\tAli";
  tk::Text opened = area();
  opened.insert("1.0", text);
  settle();
  auto f = tk::edit::attach(opened);
  ASSERT_TRUE(f->layout_pending());
  for (int i = 0; i < 100000 && f->layout_pending(); ++i) tk::update();
  ASSERT_FALSE(f->layout_pending());
  settle();
  const std::string last = std::to_string(tk_lines(opened).size());
  const std::string tags = opened.call({"tag", "names", last + ".0"});
  EXPECT_NE(tags.find("qvtab"), std::string::npos) << tags;
}

}  // namespace
