// What every display line of the bidi core must be, whatever the text:
// the visual order a permutation of the line's code points, and the maps
// between logical code points and shown characters each other's inverse.
// Shared by the tests and the fuzz targets.
#ifndef QV_TESTS_TOOLKIT_VISUAL_LINE_CHECKS_H_
#define QV_TESTS_TOOLKIT_VISUAL_LINE_CHECKS_H_

#include <string>
#include <vector>

#include "toolkit/bidi/visual_line.h"

namespace qv_test {

// "" when `v` is a consistent line of `text`, else what is wrong.
inline std::string line_fault(const tk::bidi::VisualLine& v, int start,
                              int end) {
  const int len = end - start;
  if (v.start != start || v.end != end) return "wrong bounds";
  if (len <= 0) return v.shown.empty() ? "" : "shown text on an empty line";
  if (static_cast<int>(v.order.size()) != len) return "order size";
  if (static_cast<int>(v.slot_of.size()) != len) return "slot_of size";
  if (static_cast<int>(v.levels.size()) != len) return "levels size";
  if (v.logical_of.size() != v.shown.size()) return "logical_of size";
  if (v.shown.empty() || static_cast<int>(v.shown.size()) > len) {
    return "shown size";
  }
  std::vector<bool> seen(static_cast<std::size_t>(len), false);
  for (int i : v.order) {
    if (i < start || i >= end || seen[static_cast<std::size_t>(i - start)]) {
      return "order is not a permutation";
    }
    seen[static_cast<std::size_t>(i - start)] = true;
  }
  for (int i = 0; i < len; ++i) {
    const int slot = v.slot_of[static_cast<std::size_t>(i)];
    if (slot < 0 || slot >= static_cast<int>(v.shown.size())) {
      return "slot_of out of range";
    }
  }
  for (std::size_t k = 0; k < v.shown.size(); ++k) {
    const int first = v.logical_of[k];
    if (first < start || first >= end) return "logical_of out of range";
    if (v.slot_of[static_cast<std::size_t>(first - start)] !=
        static_cast<int>(k)) {
      return "logical_of and slot_of disagree";
    }
  }
  return "";
}

}  // namespace qv_test

#endif  // QV_TESTS_TOOLKIT_VISUAL_LINE_CHECKS_H_
