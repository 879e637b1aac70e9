// A data file that is an array of records, kept as each record's written
// bytes: a change to one record makes that record's bytes again, and the
// file's text is put together from the kept pieces. The text is always
// what write_json gives for the whole array, byte for byte.
//
// Whatever changed the array (the tool, a restore, a test), sync() finds
// it: every record is compared with its kept bytes (written_as), which is
// exact and cheaper than writing them.
//
// One thread at a time; no Tk. Never throws except std::bad_alloc.
#ifndef QV_HELPERS_STORE_KEPT_ARRAY_H_
#define QV_HELPERS_STORE_KEPT_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/store/json_store.h"

namespace helpers {

class KeptArray {
 public:
  // What sync() changed: the records before `head` and the last
  // `size() - new_end` ones were kept as they were; old pieces
  // [head, old_end) were replaced by the new ones [head, new_end).
  struct Change {
    std::size_t head = 0;
    std::size_t old_end = 0;
    std::size_t new_end = 0;
    bool none() const { return old_end == head && new_end == head; }
  };

  // Takes the pieces for `array` from `text` where `text` is what
  // write_json gives for it (a file read as it was written); every record
  // that the text does not hold in that layout is written anew. After
  // pending(), a record found as it was keeps its stamp.
  void adopt(const Json& array, std::string_view text);

  // `count` records whose pieces are not made yet, each with a stamp: a
  // list can be filled from the stamps at once, and adopt() takes the
  // pieces later (a large file after the first paint). Nothing but
  // adopt() may be called until then.
  void pending(std::size_t count);
  bool is_pending() const { return pending_; }

  // Makes piece `i` again from `record`, which the caller changed; the
  // caller knows that no other record changed since the last sync.
  void remake(std::size_t i, const Json& record);

  // Brings the pieces in line with `array` (an array), making again only
  // those of records that are not written as kept.
  Change sync(const Json& array);

  // The whole array as write_json writes it, from the pieces.
  void text(std::string& out) const;

  std::size_t size() const { return pieces_.size(); }
  // Changes whenever piece `i` is made again: two equal stamps mean the
  // same bytes.
  std::uint64_t stamp(std::size_t i) const { return pieces_[i].stamp; }
  // The bytes held, for the memory benchmark.
  std::size_t bytes() const;

 private:
  struct Piece {
    std::string bytes;
    std::uint64_t stamp = 0;
  };
  Piece make(const Json& record);
  std::vector<Piece> pieces_;
  std::uint64_t next_stamp_ = 0;
  bool pending_ = false;
};

}  // namespace helpers

#endif  // QV_HELPERS_STORE_KEPT_ARRAY_H_
