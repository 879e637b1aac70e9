#include "helpers/store/stored_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "helpers/log/log.h"
#include "helpers/store/json_salvage.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"

namespace helpers {

StoredFile::StoredFile(std::string_view name) : name_(name) {}

Json StoredFile::load() const {
  remove_stale_tmp(name_);
  return read();
}

Json StoredFile::read() const { return load_json(name_, Json()); }

Json StoredFile::load_records() {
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

bool StoredFile::mended(std::size_t position) const {
  return std::find(mended_.begin(), mended_.end(), position) != mended_.end();
}

void StoredFile::mark_unusable() {
  if (!copied_) copy_due_ = true;
}

std::filesystem::path StoredFile::copy_aside() const {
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

std::exception_ptr StoredFile::save(const Json& value) {
  return save_with([&] { save_json(name_, value); });
}

std::exception_ptr StoredFile::save_text(std::string_view text) {
  return save_with([&] { save_json_text(name_, text); });
}

template <typename Write>
std::exception_ptr StoredFile::save_with(Write&& write) {
  try {
    if (copy_due_) {
      std::filesystem::path copy = copy_aside();
      copy_due_ = false;
      copied_ = true;
      if (!damage_what_.empty() && damage_copy_.empty()) damage_copy_ = copy;
    }
    write();
  } catch (const std::exception& e) {
    failure_ = save_failure_text(e);
    return std::current_exception();
  }
  copied_ = false;
  failure_.clear();
  return nullptr;
}

void StoredFile::tell_damaged(std::string what) {
  damage_what_ = std::move(what);
  mark_unusable();
}

std::string StoredFile::damage_line() const {
  if (damage_what_.empty()) return "";
  std::string line = damage_what_;
  if (damage_copy_.empty()) {
    line += " الملف زي ما هو هيتحفظ منه نسخة جنبه قبل أول حفظ.";
  } else {
    line += " الملف زي ما كان محفوظ جنبه باسم " +
            platform::utf8(damage_copy_.filename()) + ".";
  }
  return line;
}

}  // namespace helpers
