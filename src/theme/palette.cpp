#include "theme/palette.h"

#include <initializer_list>
#include <utility>

namespace theme {
namespace {

// One group of a map: every source colour shares the target.
using Group = std::pair<const char*, std::initializer_list<const char*>>;

ColorMap _m(std::initializer_list<Group> groups) {
  ColorMap map;
  for (const auto& [target, sources] : groups) {
    for (const char* s : sources) map.emplace(s, target);
  }
  return map;
}

ColorMap item_map() {
  ColorMap map;
  for (const auto& [source, target] : FG_MAP) {
    bool black = source == "#000000" || source == "#000" || source == "black";
    if ((target == TEXT || target == MUTED) && !black)
      map.emplace(source, target);
  }
  return map;
}

}  // namespace

const ColorMap BG_MAP = _m({
    {BG, {"#ffffff", "#fff", "white"}},
    {PANEL,
     {"#f6f7f9", "#f1f3f6", "#f1f5f9", "#f8fafc", "#f3f4f6", "#f9fafb",
      "#fffdf7", "systembuttonface"}},
    {PANEL2, {"#e5e7eb", "#e2e8f0", "#d1d5db", "#cbd5e1"}},
    {"#13261A", {"#dcfce7", "#f0fdf4", "#ecfdf5", "#bbf7d0"}},
    {"#2B1517", {"#fee2e2", "#fecaca", "#fef2f2"}},
    {"#172036", {"#eff6ff", "#dbeafe", "#bfdbfe"}},
    {"#2A2410",
     {"#fffbeb", "#fef08a", "#fde68a", "#ffedd5", "#fef3c7", "#fef9c3"}},
    {"#231A33", {"#e9d5ff", "#f3e8ff"}},
    {"#0B0C10", {"#111827", "#0f172a", "#1f2937"}},
});

const ColorMap FG_MAP = _m({
    {TEXT,
     {"#111827", "#000000", "#000", "black", "#0f172a", "#1f2937", "#374151",
      "#222222"}},
    {MUTED, {"#6b7280", "#4b5563", "#9ca3af", "#64748b"}},
    {ACCENT, {"#1e3a8a", "#1e40af", "#1d4ed8", "#2563eb"}},
    {GOOD, {"#16a34a", "#15803d", "#166534", "#14532d"}},
    {BAD, {"#dc2626", "#b91c1c", "#991b1b", "#7f1d1d"}},
    {WARN, {"#b45309", "#92400e", "#9a3412", "#d97706", "#c2410c"}},
    {"#C4B5FD", {"#7c3aed", "#6d28d9", "#5b21b6"}},
});

const ColorMap ITEM_MAP = item_map();

const KeySet BG_KEYS = {"-bg",
                        "-background",
                        "-troughcolor",
                        "-activebackground",
                        "-disabledbackground",
                        "-readonlybackground",
                        "-highlightbackground"};
const KeySet FG_KEYS = {"-fg", "-foreground", "-activeforeground",
                        "-insertbackground", "-disabledforeground"};
const KeySet ITEM_KEYS = {"-fill", "-outline"};

}  // namespace theme
