#include "toolkit/bidi/classes.h"

#include <cstddef>

namespace tk::bidi {
namespace {

constexpr int kMaxDepth = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL;

bool is_initiator(FriBidiCharType t) {
  return t == FRIBIDI_TYPE_LRI || t == FRIBIDI_TYPE_RLI ||
         t == FRIBIDI_TYPE_FSI;
}

bool is_embedding(FriBidiCharType t) {
  return t == FRIBIDI_TYPE_LRE || t == FRIBIDI_TYPE_RLE ||
         t == FRIBIDI_TYPE_LRO || t == FRIBIDI_TYPE_RLO;
}

// Per FSI: true when the text up to its matching PDI (BD9) starts, outside
// nested isolates, with a right-to-left letter. One pass: a letter belongs
// to the innermost isolate open at it.
std::vector<bool> fsi_rtl(const std::vector<FriBidiCharType>& t) {
  std::vector<bool> rtl(t.size(), false);
  std::vector<std::size_t> open;
  std::vector<bool> decided(t.size(), false);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (is_initiator(t[i])) {
      open.push_back(i);
    } else if (t[i] == FRIBIDI_TYPE_PDI) {
      if (!open.empty()) open.pop_back();
    } else if (t[i] == FRIBIDI_TYPE_BS) {
      open.clear();
    } else if (FRIBIDI_IS_LETTER(t[i]) && !open.empty() &&
               !decided[open.back()]) {
      decided[open.back()] = true;
      rtl[open.back()] = FRIBIDI_IS_RTL(t[i]);
    }
  }
  return rtl;
}

// Rules X1-X8 as far as the directional status stack goes: which controls
// take effect. Those that do not are rewritten in `types` (see the header).
void neutralise_surplus(std::vector<FriBidiCharType>& types, int base_level) {
  const std::vector<bool> fsi = fsi_rtl(types);
  struct Entry {
    int level;
    bool isolate;
  };
  std::vector<Entry> stack{{base_level, false}};
  stack.reserve(kMaxDepth + 2);
  int overflow_isolates = 0, overflow_embeddings = 0, valid_isolates = 0;
  auto next_level = [&](bool rtl) {
    const int l = stack.back().level;
    return rtl ? (l + 1) | 1 : (l + 2) & ~1;
  };
  for (std::size_t i = 0; i < types.size(); ++i) {
    FriBidiCharType& t = types[i];
    if (t == FRIBIDI_TYPE_FSI) t = fsi[i] ? FRIBIDI_TYPE_RLI : FRIBIDI_TYPE_LRI;
    if (is_embedding(t)) {
      const int level = next_level(FRIBIDI_IS_RTL(t));
      if (level <= kMaxDepth && overflow_isolates == 0 &&
          overflow_embeddings == 0) {
        stack.push_back({level, false});
      } else {
        if (overflow_isolates == 0) ++overflow_embeddings;
        t = FRIBIDI_TYPE_BN;
      }
    } else if (t == FRIBIDI_TYPE_PDF) {
      if (overflow_isolates > 0) {
        t = FRIBIDI_TYPE_BN;
      } else if (overflow_embeddings > 0) {
        --overflow_embeddings;
        t = FRIBIDI_TYPE_BN;
      } else if (!stack.back().isolate && stack.size() >= 2) {
        stack.pop_back();
      }
    } else if (t == FRIBIDI_TYPE_LRI || t == FRIBIDI_TYPE_RLI) {
      const int level = next_level(t == FRIBIDI_TYPE_RLI);
      if (level <= kMaxDepth && overflow_isolates == 0 &&
          overflow_embeddings == 0) {
        ++valid_isolates;
        stack.push_back({level, true});
      } else {
        ++overflow_isolates;
        t = FRIBIDI_TYPE_ON;
      }
    } else if (t == FRIBIDI_TYPE_PDI) {
      if (overflow_isolates > 0) {
        --overflow_isolates;
        t = FRIBIDI_TYPE_ON;
      } else if (valid_isolates > 0) {
        overflow_embeddings = 0;
        while (!stack.back().isolate) stack.pop_back();
        stack.pop_back();
        --valid_isolates;
      }
    } else if (t == FRIBIDI_TYPE_BS) {
      break;  // FriBidi stops its explicit pass at a paragraph separator too
    }
  }
}

}  // namespace

SafeClasses safe_classes(std::u32string_view text, bool fallback_rtl) {
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  SafeClasses c;
  c.original.resize(text.size());
  fribidi_get_bidi_types(chars, n, c.original.data());
  // P2-P3 as FriBidi finds them: the first letter outside any isolate.
  c.rtl = fallback_rtl;
  int isolates = 0;
  for (FriBidiCharType t : c.original) {
    if (t == FRIBIDI_TYPE_PDI) {
      if (isolates > 0) --isolates;
    } else if (FRIBIDI_IS_ISOLATE(t)) {
      ++isolates;
    } else if (isolates == 0 && FRIBIDI_IS_LETTER(t)) {
      c.rtl = FRIBIDI_IS_RTL(t);
      break;
    }
  }
  c.types = c.original;
  neutralise_surplus(c.types, c.rtl ? 1 : 0);
  c.brackets.resize(text.size());
  fribidi_get_bracket_types(chars, n, c.types.data(), c.brackets.data());
  int openers = 0;
  for (FriBidiBracketType& b : c.brackets) {
    if (FRIBIDI_IS_BRACKET_OPEN(b) && ++openers > kMaxOpeningBrackets) {
      b = FRIBIDI_NO_BRACKET;
    }
  }
  return c;
}

void reset_resting_levels(const std::vector<FriBidiCharType>& original,
                          bool rtl, std::vector<FriBidiLevel>& levels) {
  const FriBidiLevel base = rtl ? 1 : 0;
  bool resting = true;  // walking back through a trailing or separated run
  for (std::size_t j = original.size(); j-- > 0;) {
    const FriBidiCharType t = original[j];
    if (!resting && FRIBIDI_IS_SEPARATOR(t)) resting = true;
    if (resting && !(FRIBIDI_IS_EXPLICIT_OR_SEPARATOR_OR_BN_OR_WS(t) ||
                     FRIBIDI_IS_ISOLATE(t))) {
      resting = false;
    }
    if (resting) levels[j] = base;
  }
}

}  // namespace tk::bidi
