// The bidi classes of a paragraph as the bidi core hands them to FriBidi.
//
// FriBidi 1.0.8 (Debian bookworm's, and the one the Windows build compiles)
// corrupts its run list and crashes once explicit embeddings or isolates
// nest past UAX #9's depth limit (125); its search for a first-strong
// isolate's direction runs to the end of the paragraph for every FSI
// (quadratic, and wrong past the matching PDI); and it sorts bracket pairs
// by recursion as deep as their number. So the classes it gets are made
// safe the way the algorithm itself treats these characters, from the
// paragraph's own text, which is never changed:
// - An embedding, override or isolate initiator past the depth limit has no
//   effect under rules X2-X5c but to be matched by its PDF or PDI: such an
//   embedding and the PDF that matches it are given FriBidi as BN (rule X9
//   removes both kinds alike), such an isolate and the PDI that matches it
//   as ON, the neutral that an overflow isolate is to rules W1-N2; the
//   controls inside an overflow isolate, inert there (X5c-X7), likewise.
// - An FSI is given as the RLI or LRI that rule X5c makes it, its direction
//   from rules P2-P3 over the text up to its matching PDI.
// - The paragraph's direction is found here (rules P2-P3, skipping the text
//   of every isolate), and the resting-level rule L1 is applied again after
//   FriBidi with the true classes, so an isolate given as ON still counts
//   as one where it trails a line.
// - Past kMaxOpeningBrackets opening brackets in one paragraph, the further
//   ones are plain neutrals (rule N0 no longer pairs them).
// Input without any of these goes to FriBidi exactly as it is.
//
// Pure functions, any thread.
#ifndef QV_TOOLKIT_BIDI_CLASSES_H_
#define QV_TOOLKIT_BIDI_CLASSES_H_

#include <fribidi.h>

#include <string_view>
#include <vector>

namespace tk::bidi {

inline constexpr int kMaxOpeningBrackets = 8192;

struct SafeClasses {
  std::vector<FriBidiCharType> original;  // fribidi_get_bidi_types
  std::vector<FriBidiCharType> types;     // what FriBidi resolves with
  std::vector<FriBidiBracketType> brackets;
  // Rules P2-P3 on the original classes; `fallback` without a strong letter.
  bool rtl = true;
};
SafeClasses safe_classes(std::u32string_view text, bool fallback_rtl);

// Rule L1 (items 1-4, the paragraph's end as the line's) with the original
// classes, on levels FriBidi resolved from the safe ones.
void reset_resting_levels(const std::vector<FriBidiCharType>& original,
                          bool rtl, std::vector<FriBidiLevel>& levels);

}  // namespace tk::bidi

#endif  // QV_TOOLKIT_BIDI_CLASSES_H_
