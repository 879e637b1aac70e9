// Grapheme clusters as the bidi core keeps them whole: a character with
// the ones that extend it (marks, variation selectors, emoji modifiers,
// the keycap, tag characters, a zero-width joiner and the pictograph it
// joins on) and regional-indicator pairs (flags), never joined to a
// control character (a line break, a tab). The rules of UAX #29 that
// right-to-left reordering, line breaking and the editing keys would
// break; nothing else (Hangul syllables and prepended marks never meet a
// reversed run here).
//
// Pure functions, any thread.
#ifndef QV_TOOLKIT_BIDI_CLUSTERS_H_
#define QV_TOOLKIT_BIDI_CLUSTERS_H_

#include <cstddef>
#include <string_view>

namespace tk::bidi {

// True when s[k] belongs to the cluster of s[k - 1] (s in logical order,
// or a shown line whose clusters are kept in logical order).
bool joins_previous(std::u32string_view s, std::size_t k);

// The end of the cluster that starts at k, a cluster boundary (0, or an
// end this gave): in time linear in the cluster alone, where
// joins_previous() counts back over a run of regional indicators.
std::size_t cluster_end(std::u32string_view s, std::size_t k);

// True when s (one cluster) is an emoji: a pictograph or a flag, or a
// character with a modifier, keycap, variation selector or tag. The
// editing keys take it whole, where they take a mark alone.
bool is_emoji(std::u32string_view cluster);

}  // namespace tk::bidi

#endif  // QV_TOOLKIT_BIDI_CLUSTERS_H_
