// The window that lists the deleted notes (NotesTrash), newest first, each
// by its first line, its colour and when it was deleted, where one can be
// brought back to the end of the notes or removed for good.
//
// Main thread only.
#ifndef QV_TOOLS_DAILY_DELETED_NOTES_H_
#define QV_TOOLS_DAILY_DELETED_NOTES_H_

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/widgets.h"
#include "tools_daily/notes_trash.h"

namespace tools_daily {

class DeletedNotes {
 public:
  // `restore(i)` brings entry i of the trash back (the caller saves).
  DeletedNotes(NotesTrash& trash, std::function<void(std::size_t)> restore)
      : trash_(trash), restore_(std::move(restore)) {}

  // Opens the window as a child of `parent`, or raises it when open.
  void open(const tk::Widget& parent);
  bool is_open() const { return top.valid() && top.exists(); }
  // Shows the trash's entries again.
  void fill();
  // Brings back the note of the selected row; nothing when none is.
  void restore_sel();
  // Removes the note of the selected row for good, after a question.
  void remove_sel();
  void select_row(std::size_t row) const;

  // The text of the colour column for `color`: the name of a default
  // colour, or the colour itself.
  static std::string color_name(const std::string& color);
  // When an entry was deleted, in local time: "2027-01-02 12:34".
  static std::string when_text(std::time_t t);

  tk::Widget top;
  tk::Treeview tv;
  // Row i of the table shows entry rows[i] of the trash.
  std::vector<std::size_t> rows;

 private:
  std::optional<std::size_t> selected() const;

  NotesTrash& trash_;
  std::function<void(std::size_t)> restore_;
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_DELETED_NOTES_H_
