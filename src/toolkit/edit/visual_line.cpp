#include "toolkit/edit/visual_line.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace tk::bidi {
namespace {

const FriBidiChar* fb(const char32_t* s) {
  return reinterpret_cast<const FriBidiChar*>(s);
}

// Bracket pairs and mirroring need the classes of the whole paragraph.
struct Classes {
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiBracketType> brackets;
};

Classes classes(std::u32string_view text) {
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  Classes c{std::vector<FriBidiCharType>(text.size()),
            std::vector<FriBidiBracketType>(text.size())};
  fribidi_get_bidi_types(fb(text.data()), n, c.types.data());
  fribidi_get_bracket_types(fb(text.data()), n, c.types.data(),
                            c.brackets.data());
  return c;
}

constexpr FriBidiChar kFiller = 0xFEFF;  // where a ligature's 2nd letter was

}  // namespace

bool is_rtl_letter(char32_t c) {
  FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
  return FRIBIDI_IS_RTL(t) && FRIBIDI_IS_LETTER(t);
}

bool is_mark(char32_t c) {
  return fribidi_get_bidi_type(static_cast<FriBidiChar>(c)) == FRIBIDI_TYPE_NSM;
}

Paragraph analyse(std::u32string_view text, bool fallback_rtl) {
  Paragraph p;
  p.text.assign(text);
  p.rtl = fallback_rtl;
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  p.levels.assign(text.size(), fallback_rtl ? 1 : 0);
  p.shaped = p.text;
  if (text.empty()) return p;
  Classes c = classes(text);
  std::vector<FriBidiLevel> levels(text.size());
  FriBidiParType base = fallback_rtl ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
  if (fribidi_get_par_embedding_levels_ex(c.types.data(), c.brackets.data(), n,
                                          &base, levels.data()) == 0) {
    return p;
  }
  p.rtl = FRIBIDI_IS_RTL(base);
  p.levels.assign(levels.begin(), levels.end());
  std::vector<FriBidiArabicProp> joining(text.size());
  fribidi_get_joining_types(fb(text.data()), n, joining.data());
  fribidi_join_arabic(c.types.data(), n, levels.data(), joining.data());
  fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), n,
                joining.data(),
                reinterpret_cast<FriBidiChar*>(p.shaped.data()));
  return p;
}

bool paragraph_rtl(std::u32string_view paragraph, bool fallback) {
  return analyse(paragraph, fallback).rtl;
}

VisualLine visual_line(const Paragraph& p, int start, int end) {
  VisualLine v;
  v.start = start;
  v.end = end;
  const int len = end - start;
  if (len <= 0) return v;
  std::u32string line = p.shaped.substr(start, len);
  std::u32string logical = p.text.substr(start, len);
  std::vector<FriBidiLevel> levels(p.levels.begin() + start,
                                   p.levels.begin() + end);
  std::vector<FriBidiStrIndex> map(static_cast<std::size_t>(len));
  std::iota(map.begin(), map.end(), 0);
  Classes c = classes(logical);
  // L1 needs the original classes of the line's own characters; the
  // levels already carry what the whole paragraph resolved.
  if (fribidi_reorder_line(
          FRIBIDI_FLAGS_DEFAULT, c.types.data(), len, 0,
          p.rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR, levels.data(),
          reinterpret_cast<FriBidiChar*>(line.data()), map.data()) == 0) {
    std::iota(map.begin(), map.end(), 0);
    line = logical;
  }
  v.levels.assign(levels.begin(), levels.end());
  v.order.reserve(map.size());
  for (FriBidiStrIndex m : map) v.order.push_back(start + m);
  v.slot_of.assign(static_cast<std::size_t>(len), -1);
  for (int k = 0; k < len; ++k) {
    const int logical_index = map[static_cast<std::size_t>(k)];
    if (line[static_cast<std::size_t>(k)] == kFiller &&
        p.shaped[static_cast<std::size_t>(start + logical_index)] == kFiller &&
        p.text[static_cast<std::size_t>(start + logical_index)] != kFiller) {
      continue;  // drawn by the ligature of its neighbour
    }
    v.slot_of[static_cast<std::size_t>(logical_index)] =
        static_cast<int>(v.shown.size());
    v.shown.push_back(line[static_cast<std::size_t>(k)]);
    v.logical_of.push_back(start + logical_index);
  }
  // FriBidi leaves a ligature's glyph on its second letter and a filler on
  // the first: the first shows in the glyph after it, which starts there.
  for (int i = 0; i < len; ++i) {
    auto& slot = v.slot_of[static_cast<std::size_t>(i)];
    if (slot >= 0) continue;
    slot = i + 1 < len
               ? v.slot_of[static_cast<std::size_t>(i + 1)]
               : (i > 0 ? v.slot_of[static_cast<std::size_t>(i - 1)] : 0);
    int& first = v.logical_of[static_cast<std::size_t>(slot)];
    first = std::min(first, start + i);
  }
  return v;
}

std::u32string visual(std::u32string_view paragraph, bool fallback_rtl) {
  Paragraph p = analyse(paragraph, fallback_rtl);
  return visual_line(p, 0, static_cast<int>(p.text.size())).shown;
}

}  // namespace tk::bidi
