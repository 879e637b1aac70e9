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

namespace {

// The length of the line end at `pos` (CR LF, LF or a lone CR), 0 if none.
std::size_t line_end_at(std::string_view text, std::size_t pos) {
  if (text.compare(pos, 2, "\r\n") == 0) return 2;
  if (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) return 1;
  return 0;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t n = line_end_at(text, i)) {
      lines.push_back(text.substr(start, i - start));
      i += n;
      start = i;
    } else {
      ++i;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

void replace_all(std::string& s, std::string_view what) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = s.find(what, pos)) != std::string::npos;) {
    out.append(s, pos, at - pos);
    pos = at + what.size();
  }
  out.append(s, pos);
  s = std::move(out);
}

std::string_view without_www(std::string_view name) {
  if (name.starts_with("www.")) name.remove_prefix(4);
  return name;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Dot-separated labels of lower-case ASCII letters, digits and inner
// hyphens, the last one not all digits (so no address passes), and the
// lengths DNS allows. Anything else could carry a line end, a second
// field or an address into the hosts file.
bool valid_host(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::string_view last;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = host.find('.', start);
    std::string_view label = host.substr(start, dot == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : dot - start);
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!((c >= 'a' && c <= 'z') || is_digit(c) || c == '-')) return false;
    }
    last = label;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return !std::all_of(last.begin(), last.end(), is_digit);
}

}  // namespace

SiteBlocker::SiteBlocker() {
  for (std::size_t i = 0; i < PRESETS.size(); ++i) {
    checks.emplace_back(PRESETS[i].label, tk::BoolVar(i < TICKED_AT_START));
  }
}

SiteBlocker::~SiteBlocker() {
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
  if (fs::status(hosts, ec).type() == fs::file_type::not_found) {
    return std::string();
  }
  return platform::read_file(hosts);
}

std::string SiteBlocker::current() const {
  return read_hosts().value_or(std::string());
}

std::string SiteBlocker::strip_block(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t start = text.find(START, pos);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(END, start + START.size());
    if (end == std::string_view::npos) break;
    out.append(text.substr(pos, start - pos));
    pos = end + END.size();
    pos += line_end_at(text, pos);
  }
  out.append(text.substr(pos));
  return out;
}

std::vector<std::string> SiteBlocker::listed(std::string_view text) {
  std::size_t start = text.find(START);
  if (start == std::string_view::npos) return {};
  start += START.size();
  std::size_t end = text.find(END, start);
  if (end == std::string_view::npos) return {};
  std::set<std::string> names;
  for (std::string_view line : split_lines(text.substr(start, end - start))) {
    if (line.starts_with("#")) continue;
    std::vector<std::string_view> f = fields(line);
    // A line without a name (blank, or an address alone) lists nothing.
    if (f.size() < 2 || f[1].starts_with("www.")) continue;
    names.emplace(f[1]);
  }
  return {names.begin(), names.end()};
}

std::vector<std::string> SiteBlocker::blocked() const {
  return listed(current());
}

void SiteBlocker::show() {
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

std::vector<std::string> SiteBlocker::custom_sites(
    std::string_view text, std::vector<std::string>* skipped) {
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    if (helpers::is_space(helpers::decode_utf8(text, i))) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.append(text.substr(at, i - at));
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));

  std::vector<std::string> hosts;
  for (std::string& p : pieces) {
    if (p.find('.') == std::string::npos) {
      if (skipped != nullptr) skipped->push_back(p);
      continue;
    }
    const std::string typed = p;
    p = helpers::ascii_lower(p);
    replace_all(p, "https://");
    replace_all(p, "http://");
    std::string_view host(p);
    host = host.substr(0, host.find('/'));
    host = without_www(host);
    if (valid_host(host)) {
      hosts.emplace_back(host);
    } else if (skipped != nullptr) {
      skipped->push_back(typed);
    }
  }
  return hosts;
}

std::vector<std::string> SiteBlocker::domains() const {
  std::vector<std::string> all;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (!checks[i].second.get()) continue;
    std::string_view list = PRESETS[i].domains;
    for (std::size_t start = 0; start <= list.size();) {
      std::size_t space = list.find(' ', start);
      if (space == std::string_view::npos) space = list.size();
      all.emplace_back(list.substr(start, space - start));
      start = space + 1;
    }
  }
  // Typed sites come without their one "www." already; stripping again
  // would turn "www.www.example.com" into "example.com".
  for (std::string& site : custom_sites(custom.get())) {
    all.push_back(std::move(site));
  }
  std::vector<std::string> out;
  for (std::string& name : all) {
    if (name.empty()) continue;
    if (std::find(out.begin(), out.end(), name) == out.end()) {
      out.push_back(std::move(name));
    }
  }
  return out;
}

std::string SiteBlocker::with_block(std::string_view text,
                                    const std::vector<std::string>& domains) {
  const std::string_view eol = platform::hosts_line_end();
  std::string out = strip_block(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  out.append(eol).append(eol).append(START).append(eol);
  for (const std::string& d : domains) {
    for (std::string_view prefix : PREFIXES) {
      out.append("0.0.0.0 ").append(prefix).append(d).append(eol);
    }
  }
  out.append(END).append(eol);
  return out;
}

fs::path SiteBlocker::temp_copy(const std::string& text) const {
  const fs::path dir = fs::temp_directory_path();
  // A name someone else took is never reused: another try, another name.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::array<unsigned char, 3> bytes;
    platform::random_bytes(bytes);
    std::string file = "hosts_";
    for (unsigned char b : bytes) {
      file.push_back("0123456789abcdef"[b >> 4]);
      file.push_back("0123456789abcdef"[b & 15]);
    }
    try {
      platform::create_new_file(dir / file, text);
      return dir / file;
    } catch (const std::system_error& e) {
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
  custom_sites(custom.get(), &skipped_);
  std::optional<std::string> text = read_hosts();
  if (!text) {
    helpers::set_text(box, std::string(UNREADABLE));
    return;
  }
  apply(with_block(*text, list), BLOCKING);
}

void SiteBlocker::unblock() {
  skipped_.clear();
  std::optional<std::string> text = read_hosts();
  if (!text) {
    helpers::set_text(box, std::string(UNREADABLE));
    return;
  }
  apply(strip_block(*text), UNBLOCKING);
}

}  // namespace tools_daily
