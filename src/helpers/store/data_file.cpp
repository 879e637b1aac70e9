#include "helpers/store/data_file.h"

#include <filesystem>
#include <system_error>
#include <utility>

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

void DataFile::mark_unusable() {
  if (!copied_) copy_due_ = true;
}

void DataFile::copy_aside() const {
  std::filesystem::path file = data_path(name_);
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) return;
  // An empty file is how a first save may have been cut short: nothing
  // of the user's is in it. Anything else that is there (a folder, a pipe,
  // a file this process may not read) is the user's business: when it
  // cannot be copied, it is not replaced either.
  if (std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(file, ec) == 0 && !ec) {
    return;
  }
  keep_aside(name_);
}

void DataFile::save(const Json& value) {
  try {
    if (copy_due_) {
      copy_aside();
      copy_due_ = false;
      copied_ = true;
    }
    save_json(name_, value);
  } catch (const std::exception& e) {
    show(&e);
    throw;
  }
  copied_ = false;
  show(nullptr);
}

void DataFile::show(const std::exception* error) {
  if (!page_.valid() || !page_.exists()) return;
  std::string line = error != nullptr ? save_failure_text(*error) : "";
  // Every keystroke of a failing save lands here: Tk is asked only when
  // the line changes.
  if (line == notice()) return;
  if (!label_.valid() || !label_.exists()) {
    label_ = tk::make(page_, "ttk::label",
                      {{"foreground", "#dc2626"},
                       {"wraplength", tk::px(640)},
                       {"justify", "right"}});
    label_.pack({{"anchor", "e"}});
  }
  label_.configure({{"text", line}});
}

std::string DataFile::notice() const {
  if (!label_.valid() || !label_.exists()) return "";
  return label_.cget("text");
}

}  // namespace helpers
