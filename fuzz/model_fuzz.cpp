// The editing model under random edits, moves, undo and redo: its text is
// always what the edits made of it (a plain string edited alongside, by
// clusters as toolkit/bidi/clusters.h finds them one at a time), and
// undo and redo only ever go back and forth along that history.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/input.h"
#include "toolkit/bidi/clusters.h"
#include "toolkit/edit/model.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t step) {
  std::fprintf(stderr, "%s at step %zu\n", what, step);
  std::abort();
}

bool joins(const std::u32string& s, int k) {
  return tk::bidi::joins_previous(s, static_cast<std::size_t>(k));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv_fuzz::Input in(data, size);
  tk::edit::Model m;
  // The texts along the history the model can undo and redo, and where
  // the model stands on it.
  std::vector<std::u32string> states{U""};
  std::size_t at = 0;
  for (std::size_t step = 0; step < 400 && !in.empty(); ++step) {
    const std::u32string before = m.text();
    const int n = static_cast<int>(before.size());
    auto [from, to] = m.selection();
    std::u32string expect = before;
    bool history = false;  // undo or redo
    bool changed = false;
    switch (in.byte() % 11) {
      case 0:
      case 1: {  // type a letter or a few
        const std::u32string t = in.text(1 + in.byte() % 3);
        changed = m.type(t);
        expect.replace(static_cast<std::size_t>(from),
                       static_cast<std::size_t>(to - from), t);
        break;
      }
      case 2: {  // paste
        const std::u32string t = in.text(in.byte() % 64);
        changed = m.insert(t);
        expect.replace(static_cast<std::size_t>(from),
                       static_cast<std::size_t>(to - from), t);
        break;
      }
      case 3:
        changed = m.backspace();
        if (from != to) {
          expect.erase(static_cast<std::size_t>(from),
                       static_cast<std::size_t>(to - from));
        } else if (from > 0) {
          // An emoji goes whole, anything else one code point.
          int a = from - 1, b = from;
          while (a > 0 && joins(before, a)) --a;
          while (b < n && joins(before, b)) ++b;
          const bool emoji =
              tk::bidi::is_emoji(std::u32string_view(before).substr(
                  static_cast<std::size_t>(a),
                  static_cast<std::size_t>(b - a)));
          const int start = emoji ? a : from - 1;
          expect.erase(static_cast<std::size_t>(start),
                       static_cast<std::size_t>(from - start));
        }
        break;
      case 4:
        changed = m.delete_forward();
        if (from != to) {
          expect.erase(static_cast<std::size_t>(from),
                       static_cast<std::size_t>(to - from));
        } else if (from < n) {
          int end = from + 1;  // the rest of the cluster at the caret
          while (end < n && joins(before, end)) ++end;
          expect.erase(static_cast<std::size_t>(from),
                       static_cast<std::size_t>(end - from));
        }
        break;
      case 5:
        changed = m.erase_selection();
        expect.erase(static_cast<std::size_t>(from),
                     static_cast<std::size_t>(to - from));
        break;
      case 6:
        m.move_to(tk::edit::Caret{in.number(n + 4) - 2, (in.byte() & 1) != 0},
                  (in.byte() & 1) != 0);
        break;
      case 7:
        m.select(in.number(n + 4) - 2, in.number(n + 4) - 2);
        break;
      case 8:
        if (in.byte() % 8 == 0) {
          const std::u32string t = in.text(in.byte() % 200);
          m.set_text(t);
          if (m.text() != t) fail("set_text", step);
          states.assign(1, t);
          at = 0;
          history = true;  // a history of its own from here
        } else {
          m.select_all();
        }
        break;
      case 9: {
        history = true;
        if (m.undo()) {
          // Back to some earlier text of the history.
          std::size_t j = at + 1;
          while (j > 0 && states[j - 1] != m.text()) --j;
          if (j == 0) fail("undo left the history", step);
          at = j - 1;
        } else if (m.text() != before) {
          fail("undo that did nothing changed the text", step);
        }
        break;
      }
      default: {
        history = true;
        if (m.redo()) {
          std::size_t j = at;
          while (j < states.size() && states[j] != m.text()) ++j;
          if (j == states.size()) fail("redo left the history", step);
          at = j;
        } else if (m.text() != before) {
          fail("redo that did nothing changed the text", step);
        }
        break;
      }
    }
    if (!history) {
      if (m.text() != expect) fail("text differs from the edits", step);
      if (!changed && m.text() != before) {
        fail("an edit said it changed nothing", step);
      }
      if (changed) states.resize(at + 1);
      if (m.text() != before) {
        states.push_back(m.text());
        ++at;
      }
    }
    const int len = static_cast<int>(m.text().size());
    // The word keys stop between clusters, on the caret's side.
    const int pos = std::clamp(m.caret().pos, 0, len);
    const int back = m.word_start_before(pos);
    const int ahead = m.word_end_after(pos);
    if (back < 0 || back > pos || joins(m.text(), back) || ahead < pos ||
        ahead > len || joins(m.text(), ahead)) {
      fail("a word key stops inside a cluster", step);
    }
    if (m.caret().pos < 0 || m.caret().pos > len || m.anchor() < 0 ||
        m.anchor() > len) {
      fail("caret or anchor outside the text", step);
    }
  }
  return 0;
}
