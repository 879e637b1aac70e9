#include "helpers/widgets/data_file.h"

#include <exception>
#include <utility>

#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace helpers {

DataFile::DataFile(std::string_view name, tk::Widget page)
    : file_(name), page_(std::move(page)) {}

void DataFile::save(const Json& value) {
  std::string damage = file_.damage_line();
  shown_save(damage, file_.save(value));
}

void DataFile::save_text(std::string_view text) {
  std::string damage = file_.damage_line();
  shown_save(damage, file_.save_text(text));
}

void DataFile::shown_save(const std::string& damage,
                          std::exception_ptr error) {
  // The copy aside was made: the damage line now names it.
  if (file_.damage_line() != damage) show_damage();
  show_failure();
  if (error) std::rethrow_exception(error);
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

void DataFile::show_failure() {
  if (!page_.valid() || !page_.exists()) return;
  // Every keystroke of a failing save lands here: Tk is asked only when
  // the line changes.
  if (file_.failure_line() == notice()) return;
  show_failure_line(page_, label_, file_.failure_line());
}

void DataFile::tell_damaged(std::string what) {
  file_.tell_damaged(std::move(what));
  show_damage();
}

void DataFile::show_damage() {
  if (!page_.valid() || !page_.exists()) return;
  show_failure_line(page_, damage_label_, file_.damage_line());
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
