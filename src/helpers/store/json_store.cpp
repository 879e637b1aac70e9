#include "helpers/store/json_store.h"

#include <fstream>
#include <system_error>

#include "helpers/json/json_writer.h"
#include "helpers/log/app_dir.h"
#include "helpers/log/log.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"

namespace helpers {

std::filesystem::path data_path(std::string_view name) {
  // Created on every call so that a folder removed while the program runs
  // comes back with the next load or save.
  std::filesystem::path dir = app_dir() / "data";
  std::filesystem::create_directories(dir);
  return dir / platform::u8path(name);
}

Json load_json(std::string_view name, Json def) {
  try {
    std::optional<std::string> bytes = platform::read_file(data_path(name));
    Json value;
    if (bytes && parse_json(*bytes, value)) return value;
    // An empty file is how a first save may have been cut short; only
    // content that is no JSON is worth a line.
    if (bytes && !bytes->empty()) {
      log_failure("data file " + std::string(name), "not readable JSON");
    }
  } catch (...) {
    // The folder cannot be created or memory ran out: the default it is.
    log_failure("data file " + std::string(name),
                describe(std::current_exception()));
  }
  return def;
}

std::filesystem::path save_target(std::string_view name) {
  return link_target(data_path(name));
}

std::filesystem::path link_target(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  // As many hops as POSIX systems follow before they give ELOOP.
  for (int hops = 0; std::filesystem::is_symlink(target); ++hops) {
    if (hops == 40) {
      throw std::filesystem::filesystem_error(
          "too many links", target,
          std::make_error_code(std::errc::too_many_symbolic_link_levels));
    }
    std::filesystem::path next = std::filesystem::read_symlink(target);
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

void save_json(std::string_view name, const Json& value) {
  // One buffer for every save of a thread: a keystroke in a note saves
  // the whole file, and its text is about as long each time.
  static thread_local std::string bytes;
  bytes.clear();
  write_json(value, bytes);
  save_json_text(name, bytes);
}

void save_json_text(std::string_view name, std::string_view text) {
  std::filesystem::path target = save_target(name);
  std::filesystem::path tmp = target;
  tmp += ".tmp";
  platform::atomic_write(target, tmp, text);
}

void remove_stale_tmp(std::string_view name) {
  auto remove_file = [](std::filesystem::path tmp) {
    tmp += ".tmp";
    std::error_code ec;
    auto status = std::filesystem::symlink_status(tmp, ec);
    if (ec) return;
    if (std::filesystem::is_regular_file(status) ||
        std::filesystem::is_symlink(status)) {
      std::filesystem::remove(tmp, ec);
    }
  };
  try {
    std::filesystem::path file = data_path(name);
    remove_file(file);
    std::filesystem::path target = save_target(name);
    if (target != file) remove_file(target);
  } catch (...) {
    // No data folder or a loop of links: the save will say so.
  }
}

std::string save_failure_text(const std::exception& error, bool brief) {
  std::string why = "حصلت مشكلة في ملف البيانات";
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    switch (platform::write_fault(system->code())) {
      case platform::WriteFault::disk_full:
        why = "الديسك مليان";
        break;
      case platform::WriteFault::no_permission:
        why = "مفيش صلاحية كتابة على ملف البيانات";
        break;
      case platform::WriteFault::other:
        break;
    }
  }
  std::string line = "⚠ الحفظ ما نجحش: " + why;
  if (brief) return line;
  return line +
         ". اللي عملته لسه موجود، وهيتحفظ مع أول تغيير بعد ما المشكلة تتحل.";
}

std::filesystem::path keep_aside(std::string_view name) {
  return keep_aside_file(data_path(name));
}

std::filesystem::path keep_aside_file(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  std::filesystem::path aside = file;
  aside += ".bad";
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".bad." + std::to_string(n);
  }
  std::filesystem::copy_file(file, aside);
  return aside;
}

}  // namespace helpers
