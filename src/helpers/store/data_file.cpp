#include "helpers/store/data_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "helpers/store/json_salvage.h"
#include "helpers/store/log.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace helpers {

DataFile::DataFile(std::string_view name, tk::Widget page)
    : name_(name), page_(std::move(page)) {}

Json DataFile::load() const {
  remove_stale_tmp(name_);
  return read();
}

Json DataFile::read() const { return load_json(name_, Json()); }

Json DataFile::load_records() {
  remove_stale_tmp(name_);
  damaged_ = 0;
  mended_.clear();
  std::optional<std::string> bytes;
  try {
    bytes = platform::read_file(data_path(name_));
  } catch (...) {
    // No data folder: nothing to read, and the save will say why.
  }
  if (!bytes) return read();
  Salvaged got = salvage_json(*bytes);
  if (got.as_is) return std::move(got.value);
  if (!got.value.is_null()) {
    damaged_ = got.damaged;
    mended_ = std::move(got.mended);
    mark_unusable();
    log_failure("data file " + name_, "records damaged");
    return std::move(got.value);
  }
  // Not JSON at all: as load() gives it, the failure logged there.
  return read();
}

bool DataFile::mended(std::size_t position) const {
  return std::find(mended_.begin(), mended_.end(), position) != mended_.end();
}

void DataFile::mark_unusable() {
  if (!copied_) copy_due_ = true;
}

std::filesystem::path DataFile::copy_aside() const {
  std::filesystem::path file = data_path(name_);
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) return {};
  // An empty file is how a first save may have been cut short: nothing
  // of the user's is in it. Anything else that is there (a folder, a pipe,
  // a file this process may not read) is the user's business: when it
  // cannot be copied, it is not replaced either.
  if (std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(file, ec) == 0 && !ec) {
    return {};
  }
  return keep_aside(name_);
}

void DataFile::save(const Json& value) {
  save_with([&] { save_json(name_, value); });
}

void DataFile::save_text(std::string_view text) {
  save_with([&] { save_json_text(name_, text); });
}

template <typename Write>
void DataFile::save_with(Write&& write) {
  try {
    if (copy_due_) {
      std::filesystem::path copy = copy_aside();
      copy_due_ = false;
      copied_ = true;
      if (!damage_what_.empty() && damage_copy_.empty() && !copy.empty()) {
        damage_copy_ = copy;
        show_damage();
      }
    }
    write();
  } catch (const std::exception& e) {
    show(&e);
    throw;
  }
  copied_ = false;
  show(nullptr);
}

void show_failure_line(const tk::Widget& page, tk::Widget& label,
                       const std::string& text) {
  if (!label.valid() || !label.exists()) {
    label = tk::make(page, "ttk::label",
                     {{"foreground", "#dc2626"},
                      {"wraplength", tk::px(640)},
                      {"justify", "right"}});
    label.pack({{"anchor", "e"}});
  }
  label.configure({{"text", text}});
}

void DataFile::show(const std::exception* error) {
  if (!page_.valid() || !page_.exists()) return;
  std::string line = error != nullptr ? save_failure_text(*error) : "";
  // Every keystroke of a failing save lands here: Tk is asked only when
  // the line changes.
  if (line == notice()) return;
  show_failure_line(page_, label_, line);
}

void DataFile::tell_damaged(std::string what) {
  damage_what_ = std::move(what);
  mark_unusable();
  show_damage();
}

void DataFile::show_damage() {
  if (!page_.valid() || !page_.exists()) return;
  std::string line = damage_what_;
  if (damage_copy_.empty()) {
    line += " الملف زي ما هو هيتحفظ منه نسخة جنبه قبل أول حفظ.";
  } else {
    line += " الملف زي ما كان محفوظ جنبه باسم " +
            platform::utf8(damage_copy_.filename()) + ".";
  }
  show_failure_line(page_, damage_label_, line);
}

std::string DataFile::damage_notice() const {
  if (!damage_label_.valid() || !damage_label_.exists()) return "";
  return damage_label_.cget("text");
}

std::string DataFile::notice() const {
  if (!label_.valid() || !label_.exists()) return "";
  return label_.cget("text");
}

}  // namespace helpers
