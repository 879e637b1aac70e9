#include "theme/marks.h"

#include <any>

namespace theme {

Marks& marks(tk::WidgetRecord& rec) {
  if (Marks* m = std::any_cast<Marks>(&rec.slot)) return *m;
  return rec.slot.emplace<Marks>();
}

const Marks* find_marks(const tk::WidgetRecord& rec) {
  return std::any_cast<Marks>(&rec.slot);
}

void set_raw_colors(const tk::Widget& w, bool raw) {
  marks(*w.record()).raw_colors = raw;
}

bool raw_colors(const tk::Widget& w) {
  const Marks* m = w.valid() ? find_marks(*w.record()) : nullptr;
  return m != nullptr && m->raw_colors;
}

}  // namespace theme
