// Caret motion that needs no window: over the words of a display line
// and over the paragraphs of the text. Positions are logical code points.
//
// Pure; any thread; nothing here fails.
#ifndef QV_TOOLKIT_EDIT_MOTION_H_
#define QV_TOOLKIT_EDIT_MOTION_H_

#include <optional>
#include <string_view>
#include <utility>

#include "toolkit/edit/layout.h"

namespace tk::edit {

// Where a word key (Ctrl+Left, Ctrl+Right) takes a caret at `slot` of
// `line`, a display line of paragraph `par` (its logical text from its
// start on): the next edge on screen at which a word starts on its
// reading side, the right edge of a right-to-left word, the left edge of
// a left-to-right one, as Windows' edit control stops. The caret is in
// the paragraph's positions and belongs to the word it stands at. None
// when the caret already stands at the line's edge that way: the move
// goes on to the next line.
std::optional<Caret> word_step(const bidi::VisualLine& line,
                               std::u32string_view par, int slot,
                               bool rightwards);

// Where Ctrl+Down (`down`) or Ctrl+Up takes a caret at `pos` of `text`:
// the start of the next paragraph (the text's end from the last one), or
// the start of its own paragraph (of the one before from a paragraph's
// start).
Caret paragraph_step(std::u32string_view text, int pos, bool down);

// The paragraph that holds `pos`: [from, to), its line break left out.
std::pair<int, int> paragraph_around(std::u32string_view text, int pos);

}  // namespace tk::edit

#endif  // QV_TOOLKIT_EDIT_MOTION_H_
