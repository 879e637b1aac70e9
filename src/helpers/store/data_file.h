// One tool's data file in the data folder (json_store.h), with the line on
// the tool's page that says when saving it failed.
//
// A tool loads the file once as its page is built: a temporary file that a
// save cut short left behind is removed first. When what it read cannot be
// taken as it was (not JSON, another shape, records repaired), the tool
// marks the file, and the next save first copies the user's bytes aside
// (name.bad, name.bad.1, ...) before anything replaces them.
//
// A file of records (an array or an object of them) may be loaded member
// by member instead: a damaged record then costs that record alone, and the
// tool says once, in a line of its own on the page, which records could not
// be taken as they were and where the file's bytes are kept.
//
// Main thread only. Loading never fails. A failed save (the copy aside
// included) throws what failed, after the page's line says so; the file
// keeps its previous content. The line is made when a save first fails and
// emptied when a later save works. Copies share nothing but the widgets.
#ifndef QV_HELPERS_STORE_DATA_FILE_H_
#define QV_HELPERS_STORE_DATA_FILE_H_

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/store/json_store.h"
#include "toolkit/widget.h"

namespace helpers {

// Sets the red line of a page's failures to `text`: `label` is made on
// first use, packed east at the end of `page`, and kept in `label`.
void show_failure_line(const tk::Widget& page, tk::Widget& label,
                       const std::string& text);

class DataFile {
 public:
  DataFile() = default;
  // The file `name` of the data folder; the failure line is packed east at
  // the end of `page`.
  DataFile(std::string_view name, tk::Widget page);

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

  // Writes `value` whole (save_json), after the copy aside when one is due,
  // and shows how it went. Throws what failed.
  void save(const Json& value);
  // save() of a value whose stored text is `text` (KeptArray::text).
  void save_text(std::string_view text);

  // Says on the page, in a line above the failure line, `what` (which of
  // the user's records could not be taken as they were), followed by
  // where the file's bytes are: to be copied aside before the first save,
  // then the copy's name. Marks the file unusable.
  void tell_damaged(std::string what);
  // What that line says; empty when nothing was damaged.
  std::string damage_notice() const;

  // What the failure line says; empty while saves work.
  std::string notice() const;
  const std::string& name() const { return name_; }

 private:
  // The copy aside when one is due, then `write`, and how it went.
  template <typename Write>
  void save_with(Write&& write);
  // Shows save_failure_text(*error), or empties the line (null).
  void show(const std::exception* error);
  void show_damage();
  // The copy's path, empty when the file held nothing to copy.
  std::filesystem::path copy_aside() const;

  std::string name_;
  tk::Widget page_;
  tk::Widget label_;
  tk::Widget damage_label_;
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

#endif  // QV_HELPERS_STORE_DATA_FILE_H_
