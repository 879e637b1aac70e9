// Display lines of an edited paragraph, and where a caret shows on them.
// Lines are broken on the logical text by measured width (at spaces, and
// inside a word only when the word alone is wider than the line), then
// each line is reordered on its own (toolkit/bidi/visual_line.h). A word is cut
// by adding the widths of its clusters as the paragraph shapes them, each line
// then checked by one measure, so cutting costs time in proportion to the
// word's length. A caret is a logical position with the side it belongs to; on
// screen it is a boundary
// ("slot") between shown characters, counted from the left.
//
// Pure: the width of shown text comes from an injected measure. Any
// thread.
#ifndef QV_TOOLKIT_EDIT_LAYOUT_H_
#define QV_TOOLKIT_EDIT_LAYOUT_H_

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/bidi/visual_line.h"

namespace tk::edit {

// Pixel width of shown (shaped, visual) text.
using Measure = std::function<int(const std::u32string& shown)>;

// Widths of words already measured, for one font. Shaping never crosses
// a space, so a word's width does not depend on its neighbours.
//
// Bounded: typing passes through every prefix of every word, so a cache
// that kept them all would grow with each keystroke for the life of the
// field. Two generations are kept, each of at most kGeneration words and
// kBudget characters (a word counts its letters plus kEntryCost for its
// entry); a word found in the older one moves to the newer, so the words
// still on screen survive a turnover and only forgotten ones are measured
// again. A word longer than kLongestWord is never kept: the layout sums
// its letters instead (cluster()).
class WidthCache {
 public:
  static constexpr std::size_t kGeneration = 2048;
  static constexpr std::size_t kBudget = 32768;
  static constexpr std::size_t kEntryCost = 8;
  static constexpr std::size_t kLongestWord = 256;

  explicit WidthCache(Measure measure) : measure_(std::move(measure)) {}
  int word(std::u32string_view logical_word);
  int shown(const std::u32string& shown) { return measure_(shown); }
  // The width of one shown cluster (a letter, its marks; a ligature),
  // kept apart from the words: a long word is broken by adding these.
  int cluster(std::u32string_view shown_cluster);
  void clear();
  // Words held, both generations.
  std::size_t size() const { return widths_.size() + older_.size(); }
  // What the words held count against kBudget, both generations.
  std::size_t chars() const { return chars_ + older_chars_; }

 private:
  void keep(std::u32string key, int width);

  // Looked up by a view of the paragraph: no copy of the word per key.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u32string_view s) const {
      return std::hash<std::u32string_view>{}(s);
    }
  };
  using Map = std::unordered_map<std::u32string, int, Hash, std::equal_to<>>;

  Measure measure_;
  Map widths_;
  Map older_;
  std::size_t chars_ = 0, older_chars_ = 0;
  // Single characters by their low bits (made on first use), and the few
  // clusters of several.
  struct Letter {
    char32_t c = 0;
    int width = -1;
  };
  std::vector<Letter> letters_;
  std::unordered_map<std::u32string, int> clusters_;
};

struct ParagraphLayout {
  bool rtl = true;
  std::vector<bidi::VisualLine> lines;  // at least one, even when empty
  // Kept when asked (layout_paragraph's `keep`), so that an edit lays out
  // again only around itself (relayout_paragraph): the analysis, and for
  // each line how far into the paragraph the breaking had read when the
  // line began (every decision before it read only code points before
  // that).
  bidi::Paragraph analysis;
  std::vector<int> reach;
  bool kept() const { return !reach.empty(); }
};

// `width` <= 0: one line, never broken.
ParagraphLayout layout_paragraph(std::u32string_view paragraph, int width,
                                 WidthCache& widths, bool keep = false);

// The lines an edit replaced: old lines [first, old_end) became the new
// lines [first, new_end); those after moved by the edit's length.
struct LinesChanged {
  int first = 0, old_end = 0, new_end = 0;
  std::vector<bidi::VisualLine> old;  // the replaced lines
};

// `layout` (kept, of the paragraph before) made the layout_paragraph of
// `paragraph`, its text after code points [from, from + removed) were
// replaced by the `inserted` ones at `from`, and kept again. The analysis
// is made again only around the edit (bidi::reanalyse); breaking resumes
// at the last line no decision of which read what changed, and stops at
// the first line after the change that starts where an old one did in the
// same state (a fresh line at a word, or inside the same cut word): every
// line after it is the old one, moved. Where the analysis cannot be local
// (bidi controls, brackets), the paragraph is analysed whole and what
// changed found by comparing; not kept, or the paragraph's direction
// changed, the whole paragraph is laid out.
void relayout_paragraph(ParagraphLayout& layout, std::u32string_view paragraph,
                        int from, int removed, int inserted, int width,
                        WidthCache& widths, LinesChanged& changed);

// A caret: before logical code point `pos` of its paragraph; `after`
// when it belongs to the character before it (pos - 1) rather than to
// the one after (pos): that decides where it shows at a direction change.
struct Caret {
  int pos = 0;
  bool after = false;
  bool operator==(const Caret&) const = default;
};

// Which line of `layout` shows a caret: the line holding pos, and for a
// pos at the boundary of two lines the earlier one when `after`.
int line_of(const ParagraphLayout& layout, Caret c);

// The slot (0 .. shown.size()) where the caret shows on `line`.
int slot_of(const bidi::VisualLine& line, Caret c);

// The caret that sits at slot `slot` of `line` when reached moving in
// `rightwards` (it belongs to the character just passed), or clicked on
// that side. Slots inside a character's marks snap to the cluster's edge.
Caret caret_at(const bidi::VisualLine& line, int slot, bool from_left);

// The next slot from `slot` in one direction, skipping the inside of a
// cluster (a letter and its marks); -1 or shown.size() + 1 past the ends.
int step_slot(const bidi::VisualLine& line, int slot, bool rightwards);

// Logical [from, to) of this paragraph as shown ranges [a, b) of slots.
std::vector<std::pair<int, int>> shown_ranges(const bidi::VisualLine& line,
                                              int from, int to);

}  // namespace tk::edit

#endif  // QV_TOOLKIT_EDIT_LAYOUT_H_
