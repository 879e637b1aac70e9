#include "helpers/system/system_commands.h"

#include <filesystem>
#include <string_view>

#include "helpers/log/log.h"
#include "helpers/store/json_store.h"
#include "helpers/text/text.h"
#include "platform/code_page.h"
#include "platform/file_manager.h"
#include "platform/opener.h"
#include "platform/platform.h"
#include "platform/utf8_path.h"
#include "toolkit/dialogs.h"
#include "toolkit/widget.h"

namespace helpers {
namespace {

using platform::u8path;
using platform::utf8;

bool valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (decode_utf8(bytes, i) < 0) return false;
  }
  return true;
}

// `bytes` with every byte that does not decode as UTF-8 dropped.
std::string drop_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t start = i;
    if (decode_utf8(bytes, i) >= 0) out.append(bytes.substr(start, i - start));
  }
  return out;
}

}  // namespace

bool is_admin() { return platform::is_admin(); }

platform::Result<> elevate(const std::string& exe, const std::string& args) {
  platform::Result<> started = platform::start_elevated(exe, args);
  if (!started) {
    log_failure("elevation",
                std::string(platform::kind_name(started.error().kind)) + ": " +
                    started.error().reason);
  }
  return started;
}

bool run_as_admin(const std::string& exe, const std::string& args) {
  return elevate(exe, args).has_value();
}

void open_path(const std::string& p) { platform::shell_open(p); }

void show_in_folder(const std::string& p) { platform::show_in_folder(p); }

std::string app_command() {
  return "\"" + utf8(platform::executable_path()) + "\"";
}

bool ask(const std::string& title, const std::string& msg) {
  return tk::dialogs().ask_yes_no(tk::root(), title, msg);
}

std::vector<Json> ps_json(const std::string& cmd, double timeout) {
  platform::Captured got = platform::run_program(
      {platform::powershell_program(), "-NoProfile", "-Command",
       "[Console]::OutputEncoding=[Text.Encoding]::UTF8; " + cmd +
           " | ConvertTo-Json -Depth 3 -Compress"},
      timeout);
  std::string text = drop_invalid_utf8(got.out);
  // The UTF-8 console encoding may put a byte-order mark first.
  std::string_view body = text;
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  if (body.empty()) body = "[]";
  // Through the one parser for outside JSON, with its nesting limit.
  Json value;
  if (!parse_json(body, value)) return {};
  if (value.is_array()) return std::vector<Json>(value.begin(), value.end());
  return {std::move(value)};
}

std::string run_out(const CommandArgs& args, double timeout) {
  platform::Captured got = args.is_list()
                               ? platform::run_program(args.argv(), timeout)
                               : platform::run_shell(args.command(), timeout);
  std::string bytes = std::move(got.out) + got.err;
  if (valid_utf8(bytes)) return bytes;
  return platform::decode_cp1256(bytes);
}

bool admin_cmd(const std::string& cmd, bool keep_open) {
  platform::ElevatedCommand c =
      platform::admin_console(cmd, keep_open, ADMIN_CMD_DONE);
  return run_as_admin(c.exe, c.params);
}

bool recycle(const std::string& path) {
  try {
    if (path.empty()) return false;
    std::filesystem::path full =
        std::filesystem::absolute(u8path(path)).lexically_normal();
    // A trailing separator would name the folder's contents to some
    // shells; the item itself is meant.
    if (!full.has_filename() && full.has_parent_path() &&
        full != full.root_path()) {
      full = full.parent_path();
    }
    std::string why;
    if (platform::recycle(full, &why)) return true;
    log_failure("recycle", why);
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace helpers
