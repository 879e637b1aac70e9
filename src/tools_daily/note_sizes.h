// The text size of each note window, in points, kept across restarts in a
// file of its own (FILE) as one JSON object from note id to size. Only
// sizes other than NORMAL are kept. A file of its own, not an extra key in
// notes.json, so that notes.json stays byte for byte what it always was
// and a size change never rewrites the notes.
//
// Follows the data files' rules (DataFile). Main thread only.
#ifndef QV_TOOLS_DAILY_NOTE_SIZES_H_
#define QV_TOOLS_DAILY_NOTE_SIZES_H_

#include <string>
#include <string_view>

#include "helpers/store/json_store.h"
#include "helpers/widgets/data_file.h"
#include "toolkit/widget.h"

namespace tools_daily {

class NoteSizes {
 public:
  static constexpr std::string_view FILE = "notes_sizes.json";
  static constexpr int NORMAL = 12;
  static constexpr int SMALLEST = 8;
  static constexpr int LARGEST = 40;
  // One press of Ctrl with + or −, or one notch of the wheel.
  static constexpr int STEP = 2;

  NoteSizes() = default;
  explicit NoteSizes(const tk::Widget& page);

  // Reads the file; sizes that are not whole numbers are left out, the
  // others brought within SMALLEST..LARGEST.
  void load();
  // The size of note `id`: NORMAL when none is kept.
  int of(const std::string& id) const;
  // Keeps `points` (brought within range) for `id` and saves when it
  // changed; gives the size kept. Throws what the save threw.
  int set(const std::string& id, int points);

  helpers::DataFile data_file;

 private:
  helpers::Json sizes_ = helpers::Json::object();
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_NOTE_SIZES_H_
