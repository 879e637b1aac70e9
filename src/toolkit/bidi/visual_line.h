// The bidi core: one paragraph of logical text turned into display lines
// with FriBidi (UAX #9 levels, Arabic joining and shaping, mirroring,
// reordering of each line on its own), with the maps between logical code
// points and the characters shown. Read-only texts (display.h), edited
// fields (toolkit/edit/layout.h) and the text drawn into images
// (helpers::ar) all go through here, so a line reads the same everywhere.
// What FriBidi is handed is made safe in classes.h; clusters.h says which
// code points reach the screen as one.
//
// Pure functions, any thread. Text is UTF-32; nothing here fails: text
// FriBidi cannot handle comes back in logical order.
#ifndef QV_TOOLKIT_BIDI_VISUAL_LINE_H_
#define QV_TOOLKIT_BIDI_VISUAL_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace tk::bidi {

// A paragraph's direction from its first strong letter (rules P2-P3);
// `fallback` when it has none.
bool paragraph_rtl(std::u32string_view paragraph, bool fallback = true);

// True for a right-to-left letter (bidi class R or AL).
bool is_rtl_letter(char32_t c);
// True for a non-spacing mark (harakat, combining accents): it belongs to
// the character before it.
bool is_mark(char32_t c);

// A paragraph analysed once: its direction (rules P2-P3, `fallback_rtl`
// when it has no strong letter), resolved embedding levels, one per code
// point (odd: right to left) before the per-line rule L1, and its letters
// joined and shaped.
struct Paragraph {
  std::u32string text;
  bool rtl = true;
  std::vector<unsigned char> levels;
  std::u32string shaped;  // joined forms and ligatures, still logical
  // Code points whose effect on the levels can reach past their strong
  // neighbours (explicit embeddings, overrides and isolates, paragraph
  // separators, brackets), or 1 when FriBidi failed: reanalyse() is then
  // never local.
  int unbounded = 0;
};
Paragraph analyse(std::u32string_view paragraph, bool fallback_rtl = true);

// What reanalyse() changed: the code points [from, to) of the new text
// whose levels or shaped forms may differ from before; those before stand
// where they stood, those after moved by the edit's length.
struct Reanalysed {
  int from = 0, to = 0;
};

// `p` analysed from a text that became `text` when its code points [from,
// from + removed) were replaced by the `inserted` ones at `from`: made
// equal to analyse(text, fallback_rtl) by analysing again only a window
// around the edit. Without explicit embeddings, isolates, paragraph
// separators or brackets in the paragraph, and with its direction
// unchanged, rules W1-I2 and L1 reach no further than the nearest strong
// letter (L, R, AL) on either side, whose own level only the paragraph's
// direction sets; joining and shaping reach the neighbouring letters. So
// the window runs from the last strong letter before the edit to the first
// one after it; shaping is done again two joining letters further on
// either side. Gives false, `p` untouched, when that does not hold (the
// caller analyses the whole text again).
bool reanalyse(Paragraph& p, std::u32string_view text, int from, int removed,
               int inserted, bool fallback_rtl, Reanalysed& changed);

// One display line of a paragraph: logical code points [start, end).
struct VisualLine {
  int start = 0, end = 0;
  // Left to right as shown: shaped letters, mirrored brackets; the second
  // letter of a ligature has no character of its own.
  std::u32string shown;
  // Per logical code point of the line (index - start): the shown
  // character that draws it; both letters of a ligature give the same.
  std::vector<int> slot_of;
  // Per shown character: the first logical code point it draws.
  std::vector<int> logical_of;
  // Per shown position before ligatures were merged, left to right: the
  // logical code point there (the reordering as UAX #9 states it).
  std::vector<int> order;
  // Per logical code point of the line: its level after rule L1.
  std::vector<unsigned char> levels;
  bool rtl_at(int logical) const { return levels[logical - start] & 1; }
};
VisualLine visual_line(const Paragraph& p, int start, int end);

// A whole paragraph as one shown line.
std::u32string visual(std::u32string_view paragraph, bool fallback_rtl = true);

}  // namespace tk::bidi

#endif  // QV_TOOLKIT_BIDI_VISUAL_LINE_H_
