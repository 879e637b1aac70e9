// Dated copies of notes.json: once a day the file is copied, byte for
// byte, into the folder DIR of the data folder as "YYYY-MM-DD.json"
// (the local calendar day), and before a whole copy is restored the notes
// of the moment are copied as "YYYY-MM-DD_HH-MM-SS.json". The KEEP newest
// copies are kept; older ones are removed.
//
// Each copy is written through a temporary file that then replaces it. A
// failed copy is said in a line of its own on the page until one works;
// the copies never touch notes.json itself.
//
// Main thread only.
#ifndef QV_TOOLS_DAILY_NOTES_COPIES_H_
#define QV_TOOLS_DAILY_NOTES_COPIES_H_

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/store/json_store.h"
#include "toolkit/widget.h"

namespace tools_daily {

class NotesCopies {
 public:
  static constexpr std::string_view DIR = "notes_copies";
  static constexpr std::size_t KEEP = 14;

  NotesCopies() = default;
  // `source`: the data file copied (notes.json); the failure line goes at
  // the end of `page`.
  NotesCopies(std::string_view source, const tk::Widget& page);

  struct Copy {
    // The file's name without ".json": its day, or day and time.
    std::string name;
    std::filesystem::path path;
  };

  // Copies the source as it is now as `day`'s copy, unless a copy of that
  // day exists already (a daily one or one made before a restore) or there is
  // no source (or it is empty); then keeps the KEEP newest. Never throws: a
  // failure is said on the page. True when a copy was made.
  bool keep_daily(const std::string& day);
  // Copies the source as it is now under `stamp`, then keeps the KEEP
  // newest. Throws what failed (said on the page too).
  void keep_now(const std::string& stamp);

  // The copies, newest first.
  std::vector<Copy> list() const;
  // The notes that `copy` holds, read record by record; records that are
  // not objects with a text are left out.
  static helpers::Json read(const Copy& copy);

  // What the failure line says; empty while copies work.
  std::string notice() const;

 private:
  std::filesystem::path dir() const;
  // False when the source holds nothing to copy.
  bool write(const std::string& name);
  void prune() const;
  void show(const std::exception* error);

  std::string source_;
  tk::Widget page_;
  tk::Widget label_;
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_NOTES_COPIES_H_
