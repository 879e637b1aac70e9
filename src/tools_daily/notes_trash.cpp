#include "tools_daily/notes_trash.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "helpers/text/dates.h"

namespace tools_daily {

using helpers::Json;

NotesTrash::NotesTrash(const tk::Widget& page) : data_file(FILE, page) {}

std::string NotesTrash::utc_text(std::time_t t) { return helpers::utc_time(t); }

std::optional<std::time_t> NotesTrash::parse_utc(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' ||
      text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text[19] != 'Z') {
    return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t len) {
    int n = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      n = n * 10 + (text[i] - '0');
    }
    return n;
  };
  int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
  int h = number(11, 2), mi = number(14, 2), s = number(17, 2);
  if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
      s < 0 || s > 59) {
    return std::nullopt;
  }
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                     day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  sys_seconds t = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
  return static_cast<std::time_t>(t.time_since_epoch().count());
}

void NotesTrash::load(std::time_t now) {
  Json loaded = data_file.load_records();
  entries_ = Json::array();
  if (!loaded.is_array()) {
    data_file.mark_unusable();
    return;
  }
  bool left_out = false;
  const std::time_t oldest = now - static_cast<std::time_t>(DAYS) * 86400;
  for (Json& entry : loaded) {
    bool whole = entry.is_object() && entry.contains("deleted") &&
                 entry["deleted"].is_string() && entry.contains("note") &&
                 entry["note"].is_object() && entry["note"].contains("id") &&
                 entry["note"]["id"].is_string() &&
                 entry["note"].contains("text") &&
                 entry["note"]["text"].is_string();
    std::optional<std::time_t> when =
        whole ? parse_utc(entry["deleted"].get<std::string>()) : std::nullopt;
    if (!when) {
      // Not ours to judge: the file is kept aside before it is replaced.
      data_file.mark_unusable();
      left_out = true;
      continue;
    }
    if (*when < oldest) {
      left_out = true;
      continue;
    }
    entries_.push_back(std::move(entry));
  }
  if (left_out) {
    try {
      save();
    } catch (const std::exception&) {
      // Said on the page; the next change tries again.
    }
  }
}

void NotesTrash::add(const Json& note, std::time_t now) {
  Json entry = Json::object();
  entry["deleted"] = utc_text(now);
  entry["note"] = note;
  entries_.push_back(std::move(entry));
  try {
    save();
  } catch (...) {
    entries_.erase(entries_.end() - 1);
    throw;
  }
}

Json NotesTrash::take(std::size_t i) {
  Json note = std::move(entries_.at(i)["note"]);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  return note;
}

void NotesTrash::remove(std::size_t i) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  save();
}

std::optional<std::size_t> NotesTrash::newest_with_id(
    const std::string& id) const {
  for (std::size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i]["note"]["id"] == id) return i;
  }
  return std::nullopt;
}

std::time_t NotesTrash::deleted_at(std::size_t i) const {
  return parse_utc(entries_.at(i)["deleted"].get<std::string>()).value_or(0);
}

void NotesTrash::save() { data_file.save(entries_); }

}  // namespace tools_daily
