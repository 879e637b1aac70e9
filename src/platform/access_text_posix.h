// Spans of a logical text the ATK adapter gives a screen reader when it
// reads by character, word, sentence or line (AtkText's boundaries and
// granularities), in code points of the logical text, never of the form
// shown on the screen.
//
// A word is a run of letters, marks and digits (an Arabic word with its
// vowel marks is one word); a line ends at a newline, as the program
// keeps its paragraphs; a sentence ends after '.', '!', '?', '؟' or a
// newline, with the spaces that follow.
//
// Pure functions; offsets outside the text are clamped into it.
#ifndef QV_PLATFORM_ACCESS_TEXT_POSIX_H_
#define QV_PLATFORM_ACCESS_TEXT_POSIX_H_

#include <string>

namespace platform::access::text {

struct Span {
  int start = 0, end = 0;
  bool operator==(const Span&) const = default;
};

// What AtkTextBoundary asks for: each span runs from one boundary to the
// next, so that a reader stepping through them covers the whole text.
enum class Boundary {
  kChar,
  kWordStart,  // a word and the spaces after it
  kWordEnd,    // the spaces before a word and the word
  kSentenceStart,
  kSentenceEnd,
  kLineStart,  // a line and its newline
  kLineEnd,    // the newline before a line and the line
};

// What AtkTextGranularity asks for: the unit itself, without what lies
// between units.
enum class Unit { kChar, kWord, kSentence, kLine, kParagraph };

// The span of `boundary` that holds `offset`.
Span at(const std::u32string& text, int offset, Boundary boundary);
// The span before and after the one that holds `offset`; empty at the
// ends of the text.
Span before(const std::u32string& text, int offset, Boundary boundary);
Span after(const std::u32string& text, int offset, Boundary boundary);
// The unit that holds `offset`; a word asked for between two words is the
// next one.
Span unit_at(const std::u32string& text, int offset, Unit unit);

}  // namespace platform::access::text

#endif  // QV_PLATFORM_ACCESS_TEXT_POSIX_H_
