#include "tools_daily/notes_copies.h"

#include <algorithm>
#include <system_error>

#include "helpers/store/json_salvage.h"
#include "helpers/widgets/data_file.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace tools_daily {

using helpers::Json;
namespace fs = std::filesystem;

namespace {

// "YYYY-MM-DD" or "YYYY-MM-DD_HH-MM-SS": the names this class writes.
bool is_copy_name(const std::string& name) {
  auto digits = [&](std::size_t at, std::size_t n) {
    for (std::size_t i = at; i < at + n; ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
  };
  bool day = name.size() >= 10 && digits(0, 4) && name[4] == '-' &&
             digits(5, 2) && name[7] == '-' && digits(8, 2);
  if (!day) return false;
  if (name.size() == 10) return true;
  return name.size() == 19 && name[10] == '_' && digits(11, 2) &&
         name[13] == '-' && digits(14, 2) && name[16] == '-' && digits(17, 2);
}

}  // namespace

NotesCopies::NotesCopies(std::string_view source, const tk::Widget& page)
    : source_(source), page_(page) {}

fs::path NotesCopies::dir() const {
  fs::path d = helpers::data_path(DIR);
  fs::create_directories(d);
  return d;
}

bool NotesCopies::write(const std::string& name) {
  std::optional<std::string> bytes =
      platform::read_file(helpers::save_target(source_));
  if (!bytes || bytes->empty()) return false;
  fs::path target = dir() / platform::u8path(name + ".json");
  fs::path tmp = target;
  tmp += ".tmp";
  platform::atomic_write(target, tmp, *bytes);
  prune();
  return true;
}

bool NotesCopies::keep_daily(const std::string& day) {
  try {
    for (const Copy& c : list()) {
      if (c.name.starts_with(day)) return false;
    }
    bool made = write(day);
    show(nullptr);
    return made;
  } catch (const std::exception& e) {
    show(&e);
    return false;
  }
}

void NotesCopies::keep_now(const std::string& stamp) {
  try {
    write(stamp);
  } catch (const std::exception& e) {
    show(&e);
    throw;
  }
  show(nullptr);
}

std::vector<NotesCopies::Copy> NotesCopies::list() const {
  std::vector<Copy> out;
  std::error_code ec;
  fs::path d = helpers::data_path(DIR);
  for (const auto& e : fs::directory_iterator(d, ec)) {
    fs::path p = e.path();
    if (p.extension() != ".json" || !e.is_regular_file(ec)) continue;
    std::string name = platform::utf8(p.stem());
    if (is_copy_name(name)) out.push_back({name, p});
  }
  // Names sort as their times do.
  std::sort(out.begin(), out.end(),
            [](const Copy& a, const Copy& b) { return a.name > b.name; });
  return out;
}

void NotesCopies::prune() const {
  std::vector<Copy> all = list();
  for (std::size_t i = KEEP; i < all.size(); ++i) {
    std::error_code ec;
    fs::remove(all[i].path, ec);
  }
}

Json NotesCopies::read(const Copy& copy) {
  Json notes = Json::array();
  std::optional<std::string> bytes;
  try {
    bytes = platform::read_file(copy.path);
  } catch (...) {
    return notes;
  }
  if (!bytes) return notes;
  Json all = helpers::salvage_json(*bytes).value;
  if (!all.is_array()) return notes;
  for (Json& n : all) {
    if (n.is_object() && n.contains("text") && n["text"].is_string()) {
      notes.push_back(std::move(n));
    }
  }
  return notes;
}

void NotesCopies::show(const std::exception* error) {
  if (!page_.valid() || !page_.exists()) return;
  std::string line;
  if (error != nullptr) {
    line = helpers::save_failure_text(*error, true) +
           " (النسخة اليومية من الملاحظات)";
  }
  if (line == notice()) return;
  helpers::show_failure_line(page_, label_, line);
}

std::string NotesCopies::notice() const {
  if (!label_.valid() || !label_.exists()) return "";
  return label_.cget("text");
}

}  // namespace tools_daily
