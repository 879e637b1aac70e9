// A key in a long paragraph lays out only the lines around it: after each
// of many random edits inside long paragraphs (words, one long word,
// tabs; letters typed and deleted, words pasted, a stretch replaced, undo),
// the lines Tk shows are exactly what a field laying the same text out
// anew shows, and the paragraphs after the edited one keep their place.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit_field_fixture.h"
#include "toolkit/widgets.h"

namespace {

using platform::utf8_decode;

class EditLongParagraphTest : public qv_test::EditFieldTest {};

using qv_test::repeated;

TEST_F(EditLongParagraphTest, EveryKeyShowsWhatAFullLayoutShows) {
  tk::Text edited = area();
  tk::Text fresh = area();
  settle();
  auto f = tk::edit::attach(edited);
  auto g = tk::edit::attach(fresh);
  const std::string text =
      "أول سطر\n" +
      repeated("اجتماع مع Ahmed الساعة 3:30 بكرة عن الميزانية 100% تمام ",
               9000) +
      "\nسطر قصير بينهما\n" + repeated("بسمتلاكهيعنفق", 8000) + "\n" +
      repeated("عمود\tقيمة 12\tملاحظة ", 5000) + "\nآخر سطر";
  f->set_text(text);
  settle();
  std::mt19937 rng(36);
  auto key = [&](const char* keysym, const char* ch = nullptr) {
    tk::Event e;
    e.widget = edited.path();
    e.keysym = keysym;
    if (ch) e.char_ = ch;
    f->key(e);
  };
  const char* pastes[] = {"كلمة ", "word", " 42% ", "لا", "\t", "ً"};
  for (int step = 0; step < 80; ++step) {
    const int n = static_cast<int>(f->model().text().size());
    // Inside the long paragraphs, near their ends now and then.
    int at = 12 + static_cast<int>(rng() % static_cast<unsigned>(n - 24));
    if (step % 9 == 0) at = static_cast<int>(f->model().text().find(U'\n', 10));
    f->move_caret(at);
    std::string what =
        "step " + std::to_string(step) + " at " + std::to_string(at) + ": ";
    switch (rng() % 7) {
      case 0:
        key("x", "x");
        what += "x";
        break;
      case 1:
        key("BackSpace");
        what += "BackSpace";
        break;
      case 2:
        key("Delete");
        what += "Delete";
        break;
      case 3:
        key("space", " ");
        what += "space";
        break;
      case 4: {
        const char* p = pastes[rng() % std::size(pastes)];
        f->paste(p);
        what += std::string("paste ") + p;
        break;
      }
      case 5:
        f->select(at, std::min(n, at + 1 + static_cast<int>(rng() % 30)));
        key("q", "q");
        what += "a stretch replaced";
        break;
      default:
        f->undo();
        what += "undo";
        break;
    }
    SCOPED_TRACE(what);
    lay_out_alike(*f, *g);
    ASSERT_EQ(f->shown_lines(), g->shown_lines());
    ASSERT_EQ(tk_lines(edited), f->shown_lines());
  }
}

}  // namespace
