// The dark palette, the colour maps that turn a light tool's colours into
// it, and the option keys the translation looks at.
//
// Built once at start-up and never changed; safe to read from any thread
// after static initialisation.
#ifndef QV_THEME_PALETTE_H_
#define QV_THEME_PALETTE_H_

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace theme {

inline constexpr const char* BG = "#101218";
inline constexpr const char* SIDE = "#15171E";
inline constexpr const char* PANEL = "#1C1F27";
inline constexpr const char* PANEL2 = "#262A35";
inline constexpr const char* LINE = "#323745";
inline constexpr const char* TEXT = "#F7F5EF";
inline constexpr const char* MUTED = "#A9AEBA";
inline constexpr const char* ACCENT = "#FFD12E";
inline constexpr const char* ACCENT_HOVER = "#FFE066";
inline constexpr const char* ON_ACCENT = "#101218";
inline constexpr const char* GOOD = "#4ADE80";
inline constexpr const char* BAD = "#F87171";
inline constexpr const char* WARN = "#FBBF24";
inline constexpr const char* FONT = "Segoe UI";

// Source colour (lower case) to target colour.
using ColorMap = std::unordered_map<std::string, std::string>;
using KeySet = std::unordered_set<std::string>;

// Background-like options (36 entries).
extern const ColorMap BG_MAP;
// Text-like options (32 entries).
extern const ColorMap FG_MAP;
// Canvas item fill and outline: the FG_MAP entries whose target is TEXT or
// MUTED, less pure black (9 entries).
extern const ColorMap ITEM_MAP;

// Option keys as Tk writes them, with the hyphen.
extern const KeySet BG_KEYS;
extern const KeySet FG_KEYS;
extern const KeySet ITEM_KEYS;

}  // namespace theme

#endif  // QV_THEME_PALETTE_H_
