#include "tools_daily/site_blocker.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>

#include "helpers/system/system_commands.h"
#include "helpers/text/text.h"
#include "helpers/widgets/page_blocks.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"
#include "toolkit/dialogs.h"
#include "toolkit/access/tree.h"
#include "toolkit/reading_order.h"
#include "toolkit/screen_scale.h"

namespace tools_daily {

namespace fs = std::filesystem;

SiteBlocker::SiteBlocker() {
  // checks[i] belongs to PRESETS[i]. domains() relies on the shared index, so the two must keep
  // the same order and length.
  for (std::size_t i = 0; i < PRESETS.size(); ++i) {
    checks.emplace_back(PRESETS[i].label, tk::BoolVar(i < TICKED_AT_START));
  }
}

SiteBlocker::~SiteBlocker() {
  // The callbacks hold `this`; one left scheduled would run on a destroyed object.
  for (tk::TimerId id : pending_) tk::after_cancel(id);
}

SiteBlocker::System SiteBlocker::system_calls() {
  return System{helpers::is_admin, helpers::elevate, platform::flush_dns};
}

void SiteBlocker::build(const tk::Widget& parent) {
  helpers::header(parent, std::string(name), std::string(DESCRIPTION));

  tk::Widget grid = tk::make(parent, "ttk::frame");
  grid.pack({{"anchor", "e"}});
  for (std::size_t i = 0; i < checks.size(); ++i) {
    // Right to left: the first preset at the right end of the first row.
    tk::make(grid, "ttk::checkbutton",
             {{"text", checks[i].first}, {"variable", checks[i].second}})
        .grid({{"row", static_cast<int>(i / 4)},
               {"column", static_cast<int>(3 - i % 4)},
               {"sticky", "e"},
               {"padx", tk::px(10)},
               {"pady", tk::px(2)}});
  }

  helpers::labeled(helpers::row(parent), std::string(CUSTOM_LABEL), custom, 40);

  tk::Widget buttons = helpers::row(parent);
  tk::make(buttons, "ttk::button",
           {{"text", BLOCK_TEXT},
            {"style", "Accent.TButton"},
            {"command", tk::Command([this] { block(); })}})
      .pack({{"side", "right"}});
  tk::make(
      buttons, "ttk::button",
      {{"text", UNBLOCK_TEXT}, {"command", tk::Command([this] { unblock(); })}})
      .pack({{"side", "right"}, {"padx", tk::px(6)}});

  box = helpers::result_box(parent, 6);
  tk::access::set_name(box, "المواقع المقفولة");
  tk::make(parent, "ttk::label", {{"text", HINT}, {"style", "Desc.TLabel"}})
      .pack({{"anchor", "e"}});

  show();
  tk::order_for_reading(parent);
}

std::optional<std::string> SiteBlocker::read_hosts() const {
  std::error_code ec;
  // Only a file known to be absent reads as empty. Any other trouble falls through to read_file,
  // whose nullopt makes block() and unblock() stop before writing.
  if (fs::status(hosts, ec).type() == fs::file_type::not_found) {
    return std::string();
  }
  return platform::read_file(hosts);
}

// Turns an unreadable file into empty text, so it serves display only. Code that rewrites the file
// must start from read_hosts().
std::string SiteBlocker::current() const {
  return read_hosts().value_or(std::string());
}

std::vector<std::string> SiteBlocker::blocked() const {
  return hosts_block::listed(current());
}

void SiteBlocker::show() {
  // Also called from the timer, when the page may already be closed, and possibly before build()
  // has made the box.
  if (!box.valid() || !box.exists()) return;
  std::vector<std::string> names = blocked();
  if (names.empty()) {
    helpers::set_text(box, with_skipped(NOTHING_BLOCKED));
    return;
  }
  std::string text = std::string(LISTED) + "\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += "  ";
    text += names[i];
  }
  helpers::set_text(box, with_skipped(text));
}

std::vector<std::string> SiteBlocker::domains() const {
  std::vector<std::string_view> ticked;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (checks[i].second.get()) ticked.push_back(PRESETS[i].domains);
  }
  return hosts_block::domains(ticked, custom.get());
}

fs::path SiteBlocker::temp_copy(const std::string& text) const {
  const fs::path dir = fs::temp_directory_path();
  // A name someone else took is never reused: another try, another name.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::array<unsigned char, 3> bytes;
    platform::random_bytes(bytes);
    std::string file = "hosts_";
    // Each byte gives two hex digits, high half first: 0x0a, 0xff, 0x31 make "hosts_0aff31".
    for (unsigned char b : bytes) {
      file.push_back("0123456789abcdef"[b >> 4]);
      file.push_back("0123456789abcdef"[b & 15]);
    }
    try {
      platform::create_new_file(dir / file, text);
      return dir / file;
    } catch (const std::system_error& e) {
      // Only a name already in use is worth another try; a full disk or a denied folder would fail
      // again, so it goes to the caller.
      if (e.code() != std::errc::file_exists) throw;
    }
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "no free temporary name in " + platform::utf8(dir));
}

bool SiteBlocker::write(const std::string& text) {
  return write_hosts(text).has_value();
}

platform::Result<> SiteBlocker::write_hosts(const std::string& text) {
  if (system.is_admin()) {
    platform::overwrite_file(hosts, text);
    system.flush_dns();
    return {};
  }
  const fs::path tmp = temp_copy(text);
  platform::Result<> accepted;
  try {
    platform::ElevatedCommand copy = platform::hosts_copy_command(tmp, hosts);
    accepted = system.elevate(copy.exe, copy.params);
  } catch (...) {
    std::error_code ec;
    fs::remove(tmp, ec);
    throw;
  }
  // Accepted, the elevated command deletes it once it has copied it.
  if (!accepted) {
    std::error_code ec;
    fs::remove(tmp, ec);
  }
  return accepted;
}

void SiteBlocker::apply(const std::string& text, std::string_view progress) {
  platform::Result<> done;
  try {
    done = write_hosts(text);
  } catch (const std::exception&) {
    // Stays on screen: no re-read replaces it.
    helpers::set_text(box, with_skipped(WRITE_FAILED));
    return;
  }
  auto slot = std::make_shared<tk::TimerId>(0);
  *slot = tk::after(SHOW_DELAY_MS, [this, slot] {
    pending_.erase(*slot);
    show();
  });
  pending_.insert(*slot);
  std::string_view shown = progress;
  if (!done) {
    shown = done.error().kind == platform::FailureKind::refused
                ? REFUSED
                : ELEVATION_FAILED;
  }
  helpers::set_text(box, with_skipped(shown));
}

std::string SiteBlocker::with_skipped(std::string_view text) const {
  std::string out(text);
  if (skipped_.empty()) return out;
  out.append("\n").append(SKIPPED);
  for (const std::string& piece : skipped_) out.append("  ").append(piece);
  return out;
}

void SiteBlocker::block() {
  std::vector<std::string> list = domains();
  if (list.empty()) {
    // Nothing was tried: the box keeps what it shows, and so do the
    // pieces the last block left out.
    tk::dialogs().show_message(box, "warning", std::string(WARN_TITLE),
                               std::string(WARN_EMPTY));
    return;
  }
  skipped_.clear();
  hosts_block::custom_sites(custom.get(), &skipped_);
  std::optional<std::string> text = read_hosts();
  if (!text) {
    helpers::set_text(box, std::string(UNREADABLE));
    return;
  }
  apply(hosts_block::with_block(*text, list), BLOCKING);
}

void SiteBlocker::unblock() {
  skipped_.clear();
  std::optional<std::string> text = read_hosts();
  if (!text) {
    helpers::set_text(box, std::string(UNREADABLE));
    return;
  }
  apply(hosts_block::strip_block(*text), UNBLOCKING);
}

}  // namespace tools_daily
