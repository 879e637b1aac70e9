#include "helpers/store/kept_array.h"

#include <algorithm>
#include <iterator>

#include "helpers/json/json_scan.h"
#include "helpers/json/json_writer.h"

namespace helpers {

namespace {

bool kept_as(const Json& record, const std::string& bytes) {
  std::size_t pos = 0;
  return written_as(record, 1, bytes, pos) && pos == bytes.size();
}

}  // namespace

KeptArray::Piece KeptArray::make(const Json& record) {
  Piece p;
  write_json_at(record, 1, p.bytes);
  p.bytes.shrink_to_fit();
  p.stamp = ++next_stamp_;
  return p;
}

void KeptArray::pending(std::size_t count) {
  pieces_.clear();
  pieces_.resize(count);
  for (Piece& p : pieces_) p.stamp = ++next_stamp_;
  pending_ = true;
}

void KeptArray::remake(std::size_t i, const Json& record) {
  pieces_[i] = make(record);
}

void KeptArray::adopt(const Json& array, std::string_view text) {
  // Stamps given while pending hold for the records found as they were.
  std::vector<Piece> before;
  if (pending_ && pieces_.size() == array.size()) before.swap(pieces_);
  pending_ = false;
  pieces_.clear();
  pieces_.reserve(array.size());
  // "[\r\n " record (",\r\n " record)* "\r\n]", or "[]".
  std::size_t pos = 0;
  bool as_written = text.starts_with("[\r\n ");
  if (as_written) pos = 4;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const bool last = i + 1 == array.size();
    std::size_t start = pos;
    const std::string_view after = last ? "\r\n]" : ",\r\n ";
    if (as_written && written_as(array[i], 1, text, pos) &&
        text.compare(pos, after.size(), after) == 0) {
      Piece p;
      p.bytes.assign(text.substr(start, pos - start));
      p.stamp = before.empty() ? ++next_stamp_ : before[i].stamp;
      pieces_.push_back(std::move(p));
      pos += after.size();
      continue;
    }
    pieces_.push_back(make(array[i]));
    // The record the file holds here differs (a note mended as it was
    // read): the next one starts after this one's comma.
    if (as_written) {
      long depth = 0;
      std::size_t comma = std::string_view::npos;
      scan_structure(text, start, [&](char c, std::size_t at) {
        if (c == '[' || c == '{') {
          ++depth;
        } else if (c == ']' || c == '}') {
          if (--depth < 0) return false;
        } else if (depth == 0) {
          comma = at;
          return false;
        }
        return true;
      });
      as_written = !last && comma != std::string_view::npos &&
                   text.compare(comma, 4, ",\r\n ") == 0;
      if (as_written) pos = comma + 4;
    }
  }
}

KeptArray::Change KeptArray::sync(const Json& array) {
  if (pending_) adopt(array, {});
  const std::size_t old_size = pieces_.size();
  const std::size_t new_size = array.size();
  // A key changes one record, a deletion removes one, a new one comes at
  // the end: the records kept at the start and at the end are found by
  // comparing, the stretch between them is made again.
  Change c;
  while (c.head < old_size && c.head < new_size &&
         kept_as(array[c.head], pieces_[c.head].bytes))
    ++c.head;
  std::size_t tail = 0;
  while (
      tail < old_size - c.head && tail < new_size - c.head &&
      kept_as(array[new_size - 1 - tail], pieces_[old_size - 1 - tail].bytes))
    ++tail;
  c.old_end = old_size - tail;
  c.new_end = new_size - tail;
  if (c.none()) return c;
  std::vector<Piece> middle;
  middle.reserve(c.new_end - c.head);
  for (std::size_t i = c.head; i < c.new_end; ++i) {
    middle.push_back(make(array[i]));
  }
  auto first = pieces_.begin() + static_cast<std::ptrdiff_t>(c.head);
  if (c.old_end - c.head == middle.size()) {
    std::move(middle.begin(), middle.end(), first);
  } else {
    auto at = pieces_.erase(
        first, pieces_.begin() + static_cast<std::ptrdiff_t>(c.old_end));
    pieces_.insert(at, std::make_move_iterator(middle.begin()),
                   std::make_move_iterator(middle.end()));
  }
  return c;
}

void KeptArray::text(std::string& out) const {
  out.clear();
  if (pieces_.empty()) {
    out.append("[]");
    return;
  }
  std::size_t total = 3;
  for (const Piece& p : pieces_) total += p.bytes.size() + 4;
  out.reserve(total);
  out.push_back('[');
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    out.append(i == 0 ? "\r\n " : ",\r\n ");
    out.append(pieces_[i].bytes);
  }
  out.append("\r\n]");
}

std::size_t KeptArray::bytes() const {
  std::size_t n = 0;
  for (const Piece& p : pieces_) n += p.bytes.capacity();
  return n;
}

}  // namespace helpers
