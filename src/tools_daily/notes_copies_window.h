// The window of dated copies of the notes (NotesCopies): the copies with
// their dates and numbers of notes, newest first; the chosen copy's notes
// by their first lines; one note brought back (added to the list) or the
// whole copy (after a question).
//
// Main thread only.
#ifndef QV_TOOLS_DAILY_NOTES_COPIES_WINDOW_H_
#define QV_TOOLS_DAILY_NOTES_COPIES_WINDOW_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"
#include "toolkit/widgets.h"
#include "tools_daily/notes_copies.h"

namespace tools_daily {

class NotesCopiesWindow {
 public:
  struct Actions {
    // Adds one note of a copy to the list.
    std::function<void(const helpers::Json& note)> restore_note;
    // Puts a whole copy in place of the notes.
    std::function<void(const NotesCopies::Copy& copy)> restore_all;
  };
  NotesCopiesWindow(NotesCopies& copies, Actions actions)
      : copies_(copies), actions_(std::move(actions)) {}

  void open(const tk::Widget& parent);
  bool is_open() const { return top.valid() && top.exists(); }
  // Lists the copies again; none is chosen.
  void fill();
  // Chooses copy `row` of the table and shows its notes.
  void choose(std::size_t row);
  void restore_note_sel();
  void restore_all_sel();

  // "2027-01-02" for a daily copy, "2027-01-02 10:15:00" for one made
  // before a restore.
  static std::string label(const std::string& name);

  tk::Widget top;
  tk::Treeview tv;
  tk::Listbox notes_lb;
  std::vector<NotesCopies::Copy> shown;
  std::optional<std::size_t> chosen;
  helpers::Json chosen_notes = helpers::Json::array();

 private:
  NotesCopies& copies_;
  Actions actions_;
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_NOTES_COPIES_WINDOW_H_
