// One tool's data file in the data folder (json_store.h), with the line on
// the tool's page that says when saving it failed.
//
// A tool loads the file once as its page is built: a temporary file that a
// save cut short left behind is removed first. When what it read cannot be
// taken as it was (not JSON, another shape, records repaired), the tool
// marks the file, and the next save first copies the user's bytes aside
// (name.bad, name.bad.1, ...) before anything replaces them.
//
// Main thread only. Loading never fails. A failed save (the copy aside
// included) throws what failed, after the page's line says so; the file
// keeps its previous content. The line is made when a save first fails and
// emptied when a later save works. Copies share nothing but the widgets.
#ifndef QV_HELPERS_STORE_DATA_FILE_H_
#define QV_HELPERS_STORE_DATA_FILE_H_

#include <exception>
#include <string>
#include <string_view>

#include "helpers/store/json_store.h"
#include "toolkit/widget.h"

namespace helpers {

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

  // What the failure line says; empty while saves work.
  std::string notice() const;
  const std::string& name() const { return name_; }

 private:
  // Shows save_failure_text(*error), or empties the line (null).
  void show(const std::exception* error);
  void copy_aside() const;

  std::string name_;
  tk::Widget page_;
  tk::Widget label_;
  bool copy_due_ = false;
  // A copy was made and no save has worked since.
  bool copied_ = false;
};

}  // namespace helpers

#endif  // QV_HELPERS_STORE_DATA_FILE_H_
