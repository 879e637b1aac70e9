// The edited text as the program keeps it: logical code points, a caret
// (toolkit/edit/layout.h's Caret, over the whole text), a selection from
// an anchor to the caret, and undo/redo of edits. Consecutive typed
// letters of one word undo as one step, as do consecutive Backspaces.
// The history keeps at most 1,000 steps and kHistoryBytes of their text.
//
// Pure, no Tk; one owner, any thread.
#ifndef QV_TOOLKIT_EDIT_MODEL_H_
#define QV_TOOLKIT_EDIT_MODEL_H_

#include <deque>
#include <string>
#include <utility>

#include "toolkit/edit/layout.h"

namespace tk::edit {

// What words are made of: 0 a space, 1 a letter, digit or mark (Arabic
// letters with their harakat), 2 punctuation and other signs. A run of
// one kind is a word, counted in clusters (toolkit/bidi/clusters.h), each
// of its first character's kind: the editing keys never stop inside one.
int char_kind(char32_t c);
// The kind of the cluster that holds text[i]: its first character's. The
// one rule of words, for the model's word stops and for word_step's on
// screen (motion.h).
int cluster_kind(std::u32string_view text, int i);

class Model {
 public:
  const std::u32string& text() const { return text_; }
  Caret caret() const { return caret_; }
  int anchor() const { return anchor_; }
  bool has_selection() const { return anchor_ != caret_.pos; }
  // [from, to) of the selection; from == to when there is none.
  std::pair<int, int> selection() const;
  std::u32string selected_text() const;

  // Replaces everything, forgetting undo; the caret goes to the end.
  void set_text(std::u32string text);
  // Moves the caret; the selection grows from the anchor with `extend`,
  // and is dropped without.
  void move_to(Caret c, bool extend = false);
  void select(int from, int to);
  void select_all() { select(0, static_cast<int>(text_.size())); }
  // The word (a run of letters and digits, or of anything else that is
  // not a space) around pos: [from, to).
  std::pair<int, int> word_at(int pos) const;
  // Where the word keys stop, in logical order, never across a line
  // break but onto it: the start of the word before pos (over the spaces
  // just before it), and the start of the word after the one at pos (over
  // the rest of that word and the spaces after it).
  int word_start_before(int pos) const;
  int word_end_after(int pos) const;

  // Each edit replaces the selection, if any; returns false when nothing
  // changed. type() merges with the typing before it; insert() (paste,
  // drop) is a step of its own.
  bool type(const std::u32string& s);
  bool insert(const std::u32string& s);
  // The code point before the caret (a mark alone), or the whole emoji
  // (toolkit/bidi/clusters.h's is_emoji) it ends.
  bool backspace();
  // The cluster after the caret: a letter with its marks, an emoji.
  bool delete_forward();
  bool erase_selection();
  // The selection, or else up to word_start_before / word_end_after: one
  // step each.
  bool delete_word_back();
  bool delete_word_forward();

  bool undo();
  bool redo();

  // The text the undo history (undo and redo steps) holds at most, in
  // bytes. The oldest steps go first; the latest step stays even when it
  // is larger alone, so the last change can always be taken back.
  static constexpr std::size_t kHistoryBytes = std::size_t{8} << 20;
  std::size_t history_bytes() const { return history_bytes_; }
  std::size_t undo_steps() const { return undo_.size(); }

  // What changed in the text since the last take_change(): the stretch
  // [from, from + removed) of the text as it was then is now
  // [from, from + inserted). Several edits in between give one stretch
  // that covers them all. `changed` is false when nothing did.
  struct Change {
    bool changed = false;
    int from = 0, removed = 0, inserted = 0;
  };
  Change take_change();

 private:
  enum class Kind { typing, erasing_back, other };
  struct Step {
    int pos = 0;
    std::u32string removed, inserted;
    Caret caret_before;
    int anchor_before = 0;
    Caret caret_after;
    Kind kind = Kind::other;
  };
  bool replace(int from, int to, const std::u32string& s, Kind kind,
               Caret after);
  void apply(const Step& s, bool forward);
  // Takes the last step of `from`, applies it and keeps it on `to`.
  bool replay(std::deque<Step>& from, std::deque<Step>& to, bool forward);
  void changed(int from, int removed, int inserted);
  static std::size_t bytes_of(const Step& s);
  void forget_history();

  std::u32string text_;
  Caret caret_;
  int anchor_ = 0;
  // Deques: the oldest step is dropped with its text. Erasing the front
  // of a vector moves every step down one, and a moved-into string keeps
  // its own buffer when the one moved from is short: a large removed text
  // (a note emptied) would stay at the front, held for good.
  std::deque<Step> undo_, redo_;
  std::size_t history_bytes_ = 0;  // bytes_of every step in both
  Change change_;
};

}  // namespace tk::edit

#endif  // QV_TOOLKIT_EDIT_MODEL_H_
