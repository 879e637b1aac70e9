// The GDI form of the display transform (see bidi.h). Portable, so it is
// tested on every system.
#include <algorithm>

#include "toolkit/bidi.h"

namespace tk::detail {
namespace {

constexpr char32_t kLrm = 0x200E;
constexpr char32_t kRlm = 0x200F;

// Characters a UI font often lacks, so Tk may draw them from another font
// in a run of their own: symbols, dingbats, emoji. Cutting the line around
// each keeps the order right whether or not the font has them.
bool symbol(char32_t c) {
  return c == 0xA9 || c == 0xAE || (c >= 0x2100 && c <= 0x214F) ||
         (c >= 0x2190 && c <= 0x2BFF) || (c >= 0x3030 && c <= 0x303D) ||
         (c >= 0x1F000 && c <= 0x1FAFF);
}

// What belongs to the symbol before it: variation selectors, keycap,
// skin tones, and a joiner with the character it joins.
bool attaches(char32_t c) {
  return c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || c == 0x200D ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

struct Piece {
  std::size_t begin, end;
  unsigned char level;
  bool symbol;
};

bool is_mark(char32_t c) {
  return c == kLrm || c == kRlm || (c >= 0x202A && c <= 0x202E);
}

// The glyph a right-to-left run shows for `c` (Unicode's mirrored pairs
// that UI texts use).
char32_t mirrored(char32_t c) {
  static constexpr char32_t pairs[][2] = {
      {U'(', U')'}, {U'[', U']'},     {U'{', U'}'},     {U'<', U'>'},
      {0xAB, 0xBB}, {0x2039, 0x203A}, {0x2045, 0x2046}, {0x207D, 0x207E}};
  for (const auto& p : pairs) {
    if (c == p[0]) return p[1];
    if (c == p[1]) return p[0];
  }
  return c;
}

// Rule L2 over items with levels: from the highest level down to the
// lowest odd one, reverse every run at that level or above.
template <class T, class LevelOf>
void reorder(std::vector<T>& items, LevelOf level_of) {
  int high = 0, low_odd = 256;
  for (const T& t : items) {
    high = std::max(high, static_cast<int>(level_of(t)));
    if (level_of(t) % 2 == 1) low_odd = std::min(low_odd, int{level_of(t)});
  }
  for (int level = high; level >= low_odd; --level) {
    for (auto it = items.begin(); it != items.end();) {
      if (level_of(*it) < level) {
        ++it;
        continue;
      }
      auto end = std::find_if(it, items.end(),
                              [&](const T& t) { return level_of(t) < level; });
      std::reverse(it, end);
      it = end;
    }
  }
}

// What `text` shows, left to right, when read with `levels`: mirrored
// glyphs where a run reads right to left, marks left out, and so are the
// parts of a symbol after its first (drawing keeps a cluster whole).
std::u32string shown(const std::u32string& text,
                     const std::vector<unsigned char>& levels) {
  std::vector<std::size_t> order(text.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  reorder(order, [&](std::size_t i) { return levels[i]; });
  std::u32string out;
  for (std::size_t i : order) {
    if (is_mark(text[i]) || attaches(text[i])) continue;
    out.push_back(levels[i] % 2 == 1 ? mirrored(text[i]) : text[i]);
  }
  return out;
}

// A right-to-left piece without marks: the letters from its first to its
// last right-to-left one (GDI reverses those), the neutrals outside them
// moved to where they show and mirrored. Empty when the piece has no such
// single stretch (a left-to-right letter inside).
std::u32string unfenced(const std::u32string& piece) {
  std::vector<unsigned char> lv = bidi_levels(piece, true);
  if (lv.size() != piece.size()) return {};
  std::size_t a = 0, b = piece.size();
  while (a < b && lv[a] == 0) ++a;
  while (b > a && lv[b - 1] == 0) --b;
  if (a == b) {
    // Neutrals only: they show in reverse.
    std::u32string out;
    for (std::size_t i = piece.size(); i > 0; --i) {
      out.push_back(mirrored(piece[i - 1]));
    }
    return out;
  }
  for (std::size_t i = a; i < b; ++i) {
    if (lv[i] == 0) return {};
  }
  std::u32string out;
  for (std::size_t i = piece.size(); i > b; --i) {
    out.push_back(mirrored(piece[i - 1]));
  }
  out.append(piece, a, b - a);
  for (std::size_t i = a; i > 0; --i) out.push_back(mirrored(piece[i - 1]));
  return out;
}

}  // namespace

std::u32string gdi_order(const std::u32string& line) {
  std::vector<unsigned char> levels = bidi_levels(line);
  if (levels.size() != line.size() || line.empty()) return line;
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char32_t c = line[i];
    if (!pieces.empty()) {
      Piece& last = pieces.back();
      bool joined = last.symbol && (attaches(c) || line[i - 1] == 0x200D);
      if (joined || (!last.symbol && !symbol(c) && levels[i] == last.level)) {
        last.end = i + 1;
        continue;
      }
    }
    pieces.push_back({i, i + 1, levels[i], symbol(c)});
  }
  reorder(pieces, [](const Piece& p) { return p.level; });
  const std::u32string want = shown(line, levels);
  auto text = [&](const Piece& p) {
    return line.substr(p.begin, p.end - p.begin);
  };
  auto rtl = [](const Piece& p) { return p.level % 2 == 1 && !p.symbol; };
  // Without marks, with an LRM after right-to-left pieces where `lrm` says.
  std::vector<std::u32string> parts;
  for (const Piece& p : pieces) {
    parts.push_back(rtl(p) ? unfenced(text(p)) : text(p));
    if (parts.back().empty()) parts.clear();
    if (parts.empty()) break;
  }
  std::vector<bool> lrm(pieces.size(), false);
  auto build = [&] {
    std::u32string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      out += parts[k];
      if (lrm[k]) out.push_back(kLrm);
    }
    return out;
  };
  auto reads_right = [&](const std::u32string& s) {
    return shown(s, bidi_levels(s, true)) == want;
  };
  if (!parts.empty()) {
    std::u32string plain = build();
    if (reads_right(plain)) return plain;
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) lrm[k] = rtl(pieces[k]);
    if (reads_right(build())) {
      // Each mark that is not needed goes (a long line keeps them all).
      for (std::size_t k = 0; pieces.size() <= 24 && k < lrm.size(); ++k) {
        if (!lrm[k]) continue;
        lrm[k] = false;
        if (!reads_right(build())) lrm[k] = true;
      }
      return build();
    }
  }
  std::u32string out;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (k > 0) out.push_back(kLrm);
    if (rtl(pieces[k])) out.push_back(kRlm);
    out += text(pieces[k]);
    if (rtl(pieces[k])) out.push_back(kRlm);
  }
  return out;
}

}  // namespace tk::detail
