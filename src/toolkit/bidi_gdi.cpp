// The GDI form of the display transform (see bidi.h), and the UTF-8 codec
// it and bidi_win.cpp share. Portable, so it is tested on every system.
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

}  // namespace

std::u32string gdi_order(const std::u32string& line,
                         const std::vector<unsigned char>& levels) {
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
  // Rule L2: from the highest level down to the lowest odd one, reverse
  // every run of pieces at that level or above.
  unsigned char high = 0, low_odd = 255;
  for (const Piece& p : pieces) {
    high = std::max(high, p.level);
    if (p.level % 2 == 1) low_odd = std::min(low_odd, p.level);
  }
  for (int level = high; level >= low_odd && level > 0; --level) {
    for (auto it = pieces.begin(); it != pieces.end();) {
      if (it->level < level) {
        ++it;
        continue;
      }
      auto end = std::find_if(it, pieces.end(),
                              [&](const Piece& p) { return p.level < level; });
      std::reverse(it, end);
      it = end;
    }
  }
  std::u32string out;
  out.reserve(line.size() + 3 * pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    if (k > 0) out.push_back(kLrm);
    bool rtl = p.level % 2 == 1 && !p.symbol;
    if (rtl) out.push_back(kRlm);
    out.append(line, p.begin, p.end - p.begin);
    if (rtl) out.push_back(kRlm);
  }
  return out;
}

std::u32string utf8_decode(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80                ? 1
              : c >= 0xC2 && c < 0xE0 ? 2
              : c >= 0xE0 && c < 0xF0 ? 3
              : c >= 0xF0 && c < 0xF5 ? 4
                                      : 0;
    char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are refused.
    ok = ok && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) &&
         !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? static_cast<std::size_t>(len) : 1;
  }
  return out;
}

std::string utf8_encode(const std::u32string& s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char32_t c : s) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace tk::detail
