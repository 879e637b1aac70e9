#include "toolkit/bidi/visual_line.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

#include "toolkit/bidi/classes.h"
#include "toolkit/bidi/clusters.h"

namespace tk::bidi {
namespace {

const FriBidiChar* fb(const char32_t* s) {
  return reinterpret_cast<const FriBidiChar*>(s);
}

// The classes of a line's own characters, for rule L1 of the reordering.
std::vector<FriBidiCharType> types(std::u32string_view text) {
  std::vector<FriBidiCharType> t(text.size());
  fribidi_get_bidi_types(fb(text.data()),
                         static_cast<FriBidiStrIndex>(t.size()), t.data());
  return t;
}

// The reordering reverses a right-to-left run code point by code point;
// a cluster (clusters.h) must reach the screen whole and in its own order.
// Each cluster whose code points share one level sits in one stretch of
// `map` (visual to logical): put them back in logical order there.
void keep_clusters(std::u32string_view logical,
                   const std::vector<FriBidiLevel>& levels,
                   std::vector<FriBidiStrIndex>& map, std::u32string& line) {
  const std::size_t n = logical.size();
  std::vector<FriBidiStrIndex> pos(n);
  for (std::size_t k = 0; k < n; ++k) {
    pos[static_cast<std::size_t>(map[k])] = static_cast<FriBidiStrIndex>(k);
  }
  std::size_t ri_run = 0;  // regional indicators just before i
  std::size_t from = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    bool joins = false;
    if (i < n) {
      const bool ri = logical[i] >= 0x1F1E6 && logical[i] <= 0x1F1FF;
      const bool prev_ri =
          logical[i - 1] >= 0x1F1E6 && logical[i - 1] <= 0x1F1FF;
      ri_run = prev_ri ? ri_run + 1 : 0;
      joins = ri ? prev_ri && ri_run % 2 == 1 : joins_previous(logical, i);
    }
    if (joins) continue;
    if (i - from > 1 && (levels[from] & 1)) {
      bool one_level = true;
      FriBidiStrIndex lo = pos[from], hi = pos[from];
      for (std::size_t k = from + 1; k < i; ++k) {
        one_level = one_level && levels[k] == levels[from];
        lo = std::min(lo, pos[k]);
        hi = std::max(hi, pos[k]);
      }
      // One level and one stretch: nothing else is drawn inside it.
      if (one_level && static_cast<std::size_t>(hi - lo) + 1 == i - from) {
        std::u32string glyphs;
        for (std::size_t k = from; k < i; ++k) {
          glyphs.push_back(line[static_cast<std::size_t>(pos[k])]);
        }
        for (std::size_t k = from; k < i; ++k) {
          const auto at = static_cast<std::size_t>(lo) + (k - from);
          map[at] = static_cast<FriBidiStrIndex>(k);
          line[at] = glyphs[k - from];
        }
      }
    }
    from = i;
  }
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

namespace {

bool strong_letter(FriBidiCharType t) {
  return t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL;
}

FriBidiCharType type_of(char32_t c) {
  return fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
}

// A code point whose effect on the levels is not bounded by the strong
// letters around it (rules X1-X8, BD16, P1).
bool reaches_far(FriBidiCharType t, char32_t c) {
  return FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t) ||
         t == FRIBIDI_TYPE_BS ||
         fribidi_get_bracket(static_cast<FriBidiChar>(c)) != FRIBIDI_NO_BRACKET;
}

// A letter that takes part in joining: not transparent (marks), not
// ignored, not removed by rule X9.
bool joining_letter(char32_t c) {
  const auto ch = static_cast<FriBidiChar>(c);
  const FriBidiJoiningType j = fribidi_get_joining_type(ch);
  return !FRIBIDI_IS_JOINING_TYPE_T(j) && !FRIBIDI_IS_JOINING_TYPE_G(j) &&
         !FRIBIDI_IS_EXPLICIT_OR_BN(type_of(c));
}

// Past `count` joining letters (and whatever lies between them) from `x`
// towards the start (before x) or the end (from x on).
int past_letters(std::u32string_view text, int x, int count, bool forward) {
  const int n = static_cast<int>(text.size());
  while (count > 0 && (forward ? x < n : x > 0)) {
    const int at = forward ? x++ : --x;
    count -= joining_letter(text[static_cast<std::size_t>(at)]);
  }
  return x;
}

template <typename Seq>
void splice(Seq& s, int from, int removed, int inserted,
            typename Seq::value_type fill) {
  const auto at = static_cast<std::size_t>(from);
  if (removed > inserted) {
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(at),
            s.begin() + static_cast<std::ptrdiff_t>(at) + (removed - inserted));
  } else if (inserted > removed) {
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at),
             static_cast<std::size_t>(inserted - removed), fill);
  }
}

Paragraph analyse_one(std::u32string_view text, bool fallback_rtl) {
  Paragraph p;
  p.text.assign(text);
  p.rtl = fallback_rtl;
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  p.levels.assign(text.size(), fallback_rtl ? 1 : 0);
  p.shaped = p.text;
  if (text.empty()) return p;
  SafeClasses c = safe_classes(text, fallback_rtl);
  std::vector<FriBidiLevel> levels(text.size());
  FriBidiParType base = c.rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(c.types.data(), c.brackets.data(), n,
                                          &base, levels.data()) == 0) {
    p.unbounded = 1;
    return p;
  }
  reset_resting_levels(c.original, c.rtl, levels);
  for (std::size_t i = 0; i < text.size(); ++i) {
    p.unbounded += reaches_far(c.original[i], text[i]);
  }
  p.rtl = c.rtl;
  p.levels.assign(levels.begin(), levels.end());
  std::vector<FriBidiArabicProp> joining(text.size());
  fribidi_get_joining_types(fb(text.data()), n, joining.data());
  fribidi_join_arabic(c.original.data(), n, levels.data(), joining.data());
  fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), n,
                joining.data(),
                reinterpret_cast<FriBidiChar*>(p.shaped.data()));
  return p;
}

}  // namespace

Paragraph analyse(std::u32string_view text, bool fallback_rtl) {
  // A paragraph separator inside the text ends a paragraph (rule P1):
  // FriBidi stops its explicit pass there and leaves the rest unresolved,
  // so each paragraph goes to it alone, the separator with the one it
  // ends. The direction is the first one's.
  Paragraph whole;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end + 1 < text.size() &&
           fribidi_get_bidi_type(static_cast<FriBidiChar>(text[end])) !=
               FRIBIDI_TYPE_BS) {
      ++end;
    }
    if (start == 0 && end + 1 >= text.size()) {
      return analyse_one(text, fallback_rtl);
    }
    Paragraph p =
        analyse_one(text.substr(start, end + 1 - start), fallback_rtl);
    if (start == 0) {
      whole = std::move(p);
    } else {
      whole.text += p.text;
      whole.levels.insert(whole.levels.end(), p.levels.begin(), p.levels.end());
      whole.shaped += p.shaped;
    }
    start = end + 1;
    if (start >= text.size()) return whole;
  }
}

bool reanalyse(Paragraph& p, std::u32string_view text, int from, int removed,
               int inserted, bool fallback_rtl, Reanalysed& changed) {
  const int n = static_cast<int>(text.size());
  const int old_n = static_cast<int>(p.text.size());
  if (p.unbounded != 0 || n == 0 || from < 0 || removed < 0 || inserted < 0 ||
      from + removed > old_n || n != old_n - removed + inserted ||
      p.levels.size() != p.text.size() || p.shaped.size() != p.text.size()) {
    return false;
  }
  const int end = from + inserted;  // of the inserted code points
  for (int k = from; k < end; ++k) {
    const char32_t c = text[static_cast<std::size_t>(k)];
    if (reaches_far(type_of(c), c)) return false;
  }
  // Rules P2-P3: the first strong letter (there are no isolates).
  bool rtl = fallback_rtl;
  for (char32_t c : text) {
    const FriBidiCharType t = type_of(c);
    if (strong_letter(t)) {
      rtl = FRIBIDI_IS_RTL(t);
      break;
    }
  }
  if (rtl != p.rtl) return false;
  // The window [lo, hi): from the last strong letter before the edit (or
  // the start) to just past the first one after it (or the end).
  int lo = from - 1;
  while (lo > 0 && !strong_letter(type_of(text[static_cast<std::size_t>(lo)])))
    --lo;
  lo = std::max(lo, 0);
  int hi = end;
  while (hi < n && !strong_letter(type_of(text[static_cast<std::size_t>(hi)])))
    ++hi;
  hi = std::min(hi + 1, n);
  const int delta = inserted - removed;
  // Where a code point of the new text stood before (outside the edit).
  auto old_at = [&](int x) {
    return static_cast<std::size_t>(x < from ? x : x - delta);
  };
  const int wn = hi - lo;
  const std::u32string_view window =
      text.substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(wn));
  std::vector<FriBidiCharType> types(window.size());
  fribidi_get_bidi_types(fb(window.data()), wn, types.data());
  std::vector<FriBidiBracketType> brackets(window.size(), FRIBIDI_NO_BRACKET);
  std::vector<FriBidiLevel> levels(window.size());
  FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), wn,
                                          &base, levels.data()) == 0) {
    return false;
  }
  reset_resting_levels(types, rtl, levels);
  // Shaping again over [j0, j1), kept over [c0, c1): each letter's form
  // depends on its joining neighbours' types and levels.
  const int c0 = past_letters(text, lo, 2, false);
  const int c1 = past_letters(text, hi, 2, true);
  const int j0 = past_letters(text, c0, 2, false);
  const int j1 = past_letters(text, c1, 2, true);
  const int sn = j1 - j0;
  std::vector<FriBidiLevel> span_levels(static_cast<std::size_t>(sn));
  for (int x = j0; x < j1; ++x) {
    span_levels[static_cast<std::size_t>(x - j0)] =
        x >= lo && x < hi ? levels[static_cast<std::size_t>(x - lo)]
                          : p.levels[old_at(x)];
  }
  std::u32string shaped(
      text.substr(static_cast<std::size_t>(j0), static_cast<std::size_t>(sn)));
  std::vector<FriBidiCharType> span_types(shaped.size());
  fribidi_get_bidi_types(fb(shaped.data()), sn, span_types.data());
  std::vector<FriBidiArabicProp> joining(shaped.size());
  fribidi_get_joining_types(fb(shaped.data()), sn, joining.data());
  fribidi_join_arabic(span_types.data(), sn, span_levels.data(),
                      joining.data());
  fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC,
                span_levels.data(), sn, joining.data(),
                reinterpret_cast<FriBidiChar*>(shaped.data()));
  // What differs from before, outside the inserted code points.
  changed.from = from;
  changed.to = end;
  for (int x = c0; x < c1; ++x) {
    if (x >= from && x < end) continue;
    const auto s = static_cast<std::size_t>(x - j0);
    if (span_levels[s] != p.levels[old_at(x)] ||
        shaped[s] != p.shaped[old_at(x)]) {
      changed.from = std::min(changed.from, x);
      changed.to = std::max(changed.to, x + 1);
    }
  }
  const auto at = static_cast<std::size_t>(from);
  p.text.replace(at, static_cast<std::size_t>(removed),
                 text.substr(at, static_cast<std::size_t>(inserted)));
  splice(p.levels, from, removed, inserted, 0);
  splice(p.shaped, from, removed, inserted, U'\0');
  for (int x = c0; x < c1; ++x) {
    const auto s = static_cast<std::size_t>(x - j0);
    p.levels[static_cast<std::size_t>(x)] = span_levels[s];
    p.shaped[static_cast<std::size_t>(x)] = shaped[s];
  }
  return true;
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
  std::vector<FriBidiCharType> t = types(logical);
  // L1 needs the original classes of the line's own characters; the
  // levels already carry what the whole paragraph resolved.
  if (fribidi_reorder_line(
          FRIBIDI_FLAGS_DEFAULT, t.data(), len, 0,
          p.rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR, levels.data(),
          reinterpret_cast<FriBidiChar*>(line.data()), map.data()) == 0) {
    std::iota(map.begin(), map.end(), 0);
    line = logical;
  } else {
    keep_clusters(logical, levels, map, line);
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
