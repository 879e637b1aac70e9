// The text area the editing benchmarks type into: a note window's, 40
// characters by 20 lines of DejaVu Sans 12, word-wrapped, in a root made
// anew (the one before, if any, destroyed). Main thread only.
#ifndef QV_BENCH_NOTE_BOX_H_
#define QV_BENCH_NOTE_BOX_H_

#include <vector>

#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace qvbench {

struct NoteBox {
  tk::Widget root;
  tk::Text text;
};

inline NoteBox fresh_note_box() {
  if (auto r = tk::widget_for_path(".")) r->destroy();
  NoteBox box;
  box.root = tk::create_root({"QvBench"});
  box.text = tk::make<tk::Text>(
      box.root, "text",
      {{"width", 40},
       {"height", 20},
       {"wrap", "word"},
       {"font", tk::Value(std::vector<tk::Value>{"DejaVu Sans", 12})}});
  box.text.pack({{"fill", "both"}, {"expand", true}});
  return box;
}

}  // namespace qvbench

#endif  // QV_BENCH_NOTE_BOX_H_
