// Set-up of the tests that compare a text field of the editing layer with
// another laying the same text out anew: a note-sized text widget, and
// what Tk itself holds in one, line by line.
#ifndef QV_TESTS_TOOLKIT_EDIT_FIELD_FIXTURE_H_
#define QV_TESTS_TOOLKIT_EDIT_FIELD_FIXTURE_H_

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace qv_test {

class EditFieldTest : public qvtest::TkTest {
 protected:
  tk::Text area() {
    auto t = tk::make<tk::Text>(
        root_, "text",
        {{"width", 30},
         {"height", 8},
         {"font", tk::Value(std::vector<tk::Value>{"DejaVu Sans", 12})}});
    t.pack({{"side", "left"}});
    return t;
  }

  // What Tk itself holds, line by line (its display form).
  static std::vector<std::u32string> tk_lines(const tk::Text& t) {
    std::vector<std::u32string> out(1);
    for (char32_t c : platform::utf8_decode(t.call({"get", "1.0", "end-1c"}))) {
      if (c == U'\n') {
        out.emplace_back();
      } else {
        out.back().push_back(c);
      }
    }
    return out;
  }

  // `g` given `f`'s text, both laid out to the end (from the event loop
  // too).
  static void lay_out_alike(tk::edit::Field& f, tk::edit::Field& g) {
    g.set_text(f.text());
    for (int i = 0; i < 100000 && (f.layout_pending() || g.layout_pending());
         ++i) {
      tk::update();
    }
  }
};

// `piece` again and again, to at least `bytes` bytes.
inline std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

}  // namespace qv_test

#endif  // QV_TESTS_TOOLKIT_EDIT_FIELD_FIXTURE_H_
