// Tk's indices over the shown lines, worked out without asking Tk: Tk
// 8.6 counts a character beyond the BMP as two (a surrogate pair), while
// the layer counts slots, one per shown character.
//
// Pure; any thread. parse_tk_index throws TclError for what is no index.
#ifndef QV_TOOLKIT_EDIT_TK_INDEX_H_
#define QV_TOOLKIT_EDIT_TK_INDEX_H_

#include <string>
#include <utility>

namespace tk::edit {

// Tk's character count for the first `slots` characters of `s`.
int tk_units(const std::u32string& s, int slots);
// The slot that `units` of Tk's count reach in `s` (a pair's second half
// rounds up to after the pair).
int slot_of_units(const std::u32string& s, int units);
// "line.units".
std::string tk_index(int line, int units);
// The Tk index just after `text` (shown lines joined by newlines) when
// it starts at the beginning of Tk line `line`.
std::string tk_end_of(int line, const std::u32string& text);
// "line.units" as {line, units}; a bare number (an entry's index) is on
// line 1.
std::pair<int, int> parse_tk_index(const std::string& idx);

}  // namespace tk::edit

#endif  // QV_TOOLKIT_EDIT_TK_INDEX_H_
