// One tool's data file in the data folder (json_store.h), and what the
// page should say about it: when saving it failed, and which records
// could not be taken as they were. Nothing here shows anything: a save
// gives its failure as a value and the lines are text, for the widget
// that shows them (helpers/widgets/data_file.h).
//
// A tool loads the file once as its page is built: a temporary file that a
// save cut short left behind is removed first. When what it read cannot be
// taken as it was (not JSON, another shape, records repaired), the tool
// marks the file, and the next save first copies the user's bytes aside
// (name.bad, name.bad.1, ...) before anything replaces them.
//
// A file of records (an array or an object of them) may be loaded member
// by member instead: a damaged record then costs that record alone, and the
// line about damage says which records could not be taken as they were and
// where the file's bytes are kept.
//
// One thread at a time. Loading never fails. A failed save (the copy aside
// included) leaves the file with its previous content.
#ifndef QV_HELPERS_STORE_STORED_FILE_H_
#define QV_HELPERS_STORE_STORED_FILE_H_

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/store/json_store.h"

namespace helpers {

class StoredFile {
 public:
  StoredFile() = default;
  // The file `name` of the data folder.
  explicit StoredFile(std::string_view name);

  // Removes the temporary file a cut-short save left, then gives read().
  // Called once, as the page is built: later, such a file may be another
  // running copy's save in progress.
  Json load() const;
  // load(), except that a damaged array or object at the top gives those
  // of its members that can be read (json_salvage.h), and the file is then
  // marked unusable. damaged() counts the members left out or mended.
  Json load_records();
  std::size_t damaged() const { return damaged_; }
  // Whether the member at `position` of what load_records() gave was read
  // mended (and so counted in damaged()).
  bool mended(std::size_t position) const;
  // What the file holds now; null when it is missing, empty, unreadable or
  // not JSON (load_json). The file is not touched.
  Json read() const;

  // What was read could not be taken as it was: the next save first copies
  // the file aside, when it holds anything (a missing or empty file holds
  // nothing). Once a copy is made, marking again does nothing until a save
  // works, so that saves failing one after another leave one copy.
  void mark_unusable();

  // Writes `value` whole (save_json), after the copy aside when one is due.
  // Gives what failed, or null when the save worked; failure_line() then
  // says it. Never throws.
  std::exception_ptr save(const Json& value);
  // save() of a value whose stored text is `text` (KeptArray::text).
  std::exception_ptr save_text(std::string_view text);

  // `what` says which of the user's records could not be taken as they
  // were; damage_line() follows it with where the file's bytes are. Marks
  // the file unusable.
  void tell_damaged(std::string what);
  // `what` followed by where the file's bytes are: to be copied aside
  // before the first save, then the copy's name. Empty when nothing was
  // damaged.
  std::string damage_line() const;

  // save_failure_text of the last save's failure; empty when it worked
  // (and before any save).
  const std::string& failure_line() const { return failure_; }
  const std::string& name() const { return name_; }

 private:
  // The copy aside when one is due, then `write`, and how it went.
  template <typename Write>
  std::exception_ptr save_with(Write&& write);
  // The copy's path, empty when the file held nothing to copy.
  std::filesystem::path copy_aside() const;

  std::string name_;
  std::string failure_;
  std::string damage_what_;
  // Where the bytes of a damaged file were copied, once they are.
  std::filesystem::path damage_copy_;
  std::size_t damaged_ = 0;
  std::vector<std::size_t> mended_;
  bool copy_due_ = false;
  // A copy was made and no save has worked since.
  bool copied_ = false;
};

}  // namespace helpers

#endif  // QV_HELPERS_STORE_STORED_FILE_H_
