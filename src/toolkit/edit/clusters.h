// Grapheme clusters as the bidi core keeps them whole: a character with
// the ones that extend it (marks, variation selectors, emoji modifiers,
// the keycap, tag characters, a zero-width joiner and the pictograph it
// joins on) and regional-indicator pairs (flags). The rules of UAX #29
// that right-to-left reordering would break; nothing else (Hangul
// syllables and prepended marks never meet a reversed run here).
//
// Pure functions, any thread.
#ifndef QV_TOOLKIT_EDIT_CLUSTERS_H_
#define QV_TOOLKIT_EDIT_CLUSTERS_H_

#include <cstddef>
#include <string_view>

namespace tk::bidi {

// True when s[k] belongs to the cluster of s[k - 1] (s in logical order,
// or a shown line whose clusters are kept in logical order).
bool joins_previous(std::u32string_view s, std::size_t k);

}  // namespace tk::bidi

#endif  // QV_TOOLKIT_EDIT_CLUSTERS_H_
