// Lines holding tabs keep the tag that lays them out (left-justified from
// a margin, with their stops) through every edit: after each edit of a
// note with tabs in short and long paragraphs, every Tk line carries the
// margin and stops a field laying the same text out anew gives it, and a
// line without tabs carries none.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit_field_fixture.h"
#include "toolkit/widgets.h"

namespace {

class EditTabLinesTest : public qv_test::EditFieldTest {
 protected:
  // Per Tk line: the margin and stops of the tab tags at its start and
  // at its last character.
  static std::vector<std::string> tab_layout(const tk::Text& t) {
    const int lines = std::stoi(t.call({"index", "end-1c"}));
    std::vector<std::string> out;
    for (int l = 1; l <= lines; ++l) {
      std::string row;
      for (const std::string& at :
           {std::to_string(l) + ".0", std::to_string(l) + ".end - 1c"}) {
        for (const std::string& tag :
             tk::split_list(t.call({"tag", "names", at}))) {
          if (tag.rfind("qvtab", 0) != 0) continue;
          row += "[" + t.call({"tag", "cget", tag, "-lmargin1"}) + " " +
                 t.call({"tag", "cget", tag, "-tabs"}) + "]";
        }
      }
      out.push_back(row);
    }
    return out;
  }
};

using qv_test::repeated;

TEST_F(EditTabLinesTest, EveryEditTagsTabLinesAsAFullLayoutDoes) {
  tk::Text edited = area();
  tk::Text fresh = area();
  settle();
  auto f = tk::edit::attach(edited);
  auto g = tk::edit::attach(fresh);
  f->set_text("بند\tقيمة\nسطر بلا جدول\nName\t12\t٣٤\n" +
              repeated("عمود\tقيمة 12\tملاحظة طويلة هنا ", 6000) +
              "\nآخر\tسطر");
  settle();
  std::mt19937 rng(7);
  const char* pieces[] = {"\t", "x", "كلمة ", "\n", "a\tb\n", "\t\t"};
  for (int step = 0; step < 40; ++step) {
    const int n = static_cast<int>(f->model().text().size());
    const int at = static_cast<int>(rng() % static_cast<unsigned>(n));
    f->move_caret(at);
    std::string what =
        "step " + std::to_string(step) + " at " + std::to_string(at) + ": ";
    switch (rng() % 4) {
      case 0:
      case 1: {
        const char* p = pieces[rng() % std::size(pieces)];
        f->paste(p);
        what += std::string("paste ") + p;
        break;
      }
      case 2:
        f->select(at, std::min(n, at + 1 + static_cast<int>(rng() % 8)));
        {
          tk::Event e;
          e.widget = edited.path();
          e.keysym = "BackSpace";
          f->key(e);
        }
        what += "a stretch deleted";
        break;
      default:
        f->undo();
        what += "undo";
        break;
    }
    SCOPED_TRACE(what);
    lay_out_alike(*f, *g);
    ASSERT_EQ(f->shown_lines(), g->shown_lines());
    ASSERT_EQ(tab_layout(edited), tab_layout(fresh));
  }
}

}  // namespace
