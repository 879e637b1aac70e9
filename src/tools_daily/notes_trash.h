// Deleted notes, kept for DAYS days in a file of their own beside the
// notes (FILE), each with the time it was deleted, so that a deletion can
// be undone at once or later from the list of deleted notes.
//
// The file holds a JSON array of entries, oldest first:
// {"deleted": "2027-01-02T10:34:21Z" (UTC), "note": <the record as it was
// in notes.json>}. It follows the data files' rules (DataFile): written
// whole through a temporary file, read entry by entry, damaged bytes
// copied aside before a save replaces them, a failed save said on the
// page.
//
// Main thread only.
#ifndef QV_TOOLS_DAILY_NOTES_TRASH_H_
#define QV_TOOLS_DAILY_NOTES_TRASH_H_

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "helpers/store/json_store.h"
#include "helpers/widgets/data_file.h"
#include "toolkit/widget.h"

namespace tools_daily {

class NotesTrash {
 public:
  static constexpr std::string_view FILE = "notes_trash.json";
  static constexpr int DAYS = 30;

  NotesTrash() = default;
  // The failure line of a save goes at the end of `page`.
  explicit NotesTrash(const tk::Widget& page);

  // Reads the file, leaving out entries that are not whole (no note
  // object, no readable time) and those deleted more than DAYS days
  // before `now`; when any was left out, the file is written again
  // without them (a failed write is said on the page and not thrown).
  void load(std::time_t now);

  // Keeps `note`, deleted at `now`, as the newest entry, and saves. When
  // the save fails the entry is not kept and the failure is thrown: the
  // caller must then keep the note where it was.
  void add(const helpers::Json& note, std::time_t now);

  // Takes entry `i` (0 is the oldest) out and gives its note, in memory
  // only: the caller keeps the note first, then save()s, so that a failed
  // write leaves a note in both files at worst, never in neither.
  helpers::Json take(std::size_t i);
  // Drops entry `i` for good and saves; throws what the save threw.
  void remove(std::size_t i);
  // Writes the entries; throws what failed (said on the page).
  void save();

  // The entries, oldest first.
  const helpers::Json& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  // The index of the newest entry whose note has `id`, if any.
  std::optional<std::size_t> newest_with_id(const std::string& id) const;

  // When entry `i` was deleted, as seconds since the epoch.
  std::time_t deleted_at(std::size_t i) const;

  // "2027-01-02T10:34:21Z" for `t`, and back; nullopt for a text that is
  // not such a time.
  static std::string utc_text(std::time_t t);
  static std::optional<std::time_t> parse_utc(std::string_view text);

  helpers::DataFile data_file;

 private:
  helpers::Json entries_ = helpers::Json::array();
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_NOTES_TRASH_H_
