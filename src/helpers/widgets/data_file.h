// One tool's data file (helpers/store/stored_file.h) with its lines on the
// tool's page: a red line when saving it failed, and one above it about
// records that could not be taken as they were.
//
// Main thread only. Loading never fails. A failed save (the copy aside
// included) throws what failed, after the page's line says so; the file
// keeps its previous content. The line is made when a save first fails and
// emptied when a later save works. Copies share nothing but the widgets.
#ifndef QV_HELPERS_WIDGETS_DATA_FILE_H_
#define QV_HELPERS_WIDGETS_DATA_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "helpers/store/json_store.h"
#include "helpers/store/stored_file.h"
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

  // As StoredFile's.
  Json load() const { return file_.load(); }
  Json load_records() { return file_.load_records(); }
  std::size_t damaged() const { return file_.damaged(); }
  bool mended(std::size_t position) const { return file_.mended(position); }
  Json read() const { return file_.read(); }
  void mark_unusable() { file_.mark_unusable(); }

  // Writes `value` whole (StoredFile::save), and shows how it went. Throws
  // what failed.
  void save(const Json& value);
  // save() of a value whose stored text is `text` (KeptArray::text).
  void save_text(std::string_view text);

  // Says on the page, in a line above the failure line, `what` (which of
  // the user's records could not be taken as they were), followed by
  // where the file's bytes are (StoredFile::damage_line). Marks the file
  // unusable.
  void tell_damaged(std::string what);
  // What that line says; empty when nothing was damaged.
  std::string damage_notice() const;

  // What the failure line says; empty while saves work.
  std::string notice() const;
  const std::string& name() const { return file_.name(); }

 private:
  // After a save that went as `error` says (null: it worked), with the
  // damage line as it was before: shows both lines, then throws `error`.
  void shown_save(const std::string& damage, std::exception_ptr error);
  // Shows the file's failure line (empty when the last save worked).
  void show_failure();
  void show_damage();

  StoredFile file_;
  tk::Widget page_;
  tk::Widget label_;
  tk::Widget damage_label_;
};

}  // namespace helpers

#endif  // QV_HELPERS_WIDGETS_DATA_FILE_H_
