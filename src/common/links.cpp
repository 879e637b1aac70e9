#include "common/links.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <system_error>

#include "common/html_refs.h"
#include "common/identity.h"
#include "common/links_internal.h"
#include "common/startup.h"
#include "helpers/log/app_dir.h"
#include "helpers/log/log.h"
#include "helpers/text/text.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"
#include "settings/settings.h"
#include "site_client/fetch_json.h"
#include "site_client/site_api.h"
#include "site_client/site_text.h"

namespace common {
namespace {

using helpers::Json;
using site_client::text_form;

constexpr std::size_t kMaxLinks = 10;
constexpr std::size_t kMaxNameChars = 24;
constexpr std::size_t kUrlCharLimit = 300;  // addresses must be shorter
constexpr std::chrono::seconds kRefreshTimeout{3};
// The page API's reply holds one page's HTML; far less than this.
constexpr std::size_t kPageMaxBytes = 1024 * 1024;

// The inline elements whose tags the page parser drops, text kept.
constexpr std::string_view kInlineTags[] = {"a",  "span", "strong", "b",
                                            "em", "i",    "code",   "mark"};

std::size_t code_points(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) helpers::decode_utf8(s, i);
  return n;
}

// A character that continues a tag name (a word character): ASCII letters,
// digits and "_", and, taken as letters, all non-ASCII characters.
bool continues_name(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

// The length of an inline tag ("<b ...>", "</span>") at html[at], or 0.
std::size_t inline_tag_at(std::string_view html, std::size_t at) {
  std::size_t i = at + 1;
  if (i < html.size() && html[i] == '/') ++i;
  for (std::string_view name : kInlineTags) {
    if (html.substr(i, name.size()) != name) continue;
    std::size_t after = i + name.size();
    if (after >= html.size() || continues_name(html[after])) continue;
    std::size_t close = html.find('>', after);
    if (close == std::string_view::npos) return 0;
    return close + 1 - at;
  }
  return 0;
}

// Steps 1 and 2 of the parser: inline tags removed, the others made line
// breaks.
std::string strip_tags(std::string_view html) {
  std::string kept;
  kept.reserve(html.size());
  for (std::size_t i = 0; i < html.size();) {
    std::size_t len = html[i] == '<' ? inline_tag_at(html, i) : 0;
    if (len > 0) {
      i += len;
    } else {
      kept.push_back(html[i++]);
    }
  }
  std::string out;
  out.reserve(kept.size());
  for (std::size_t i = 0; i < kept.size();) {
    std::size_t close =
        kept[i] == '<' ? kept.find('>', i + 1) : std::string::npos;
    // A tag has at least one character between "<" and ">".
    if (close != std::string::npos && close > i + 1) {
      out.push_back('\n');
      i = close + 1;
    } else {
      out.push_back(kept[i++]);
    }
  }
  return out;
}

// Line boundaries as Python's str.splitlines knows them.
bool ends_line(long cp) {
  return cp == '\n' || cp == '\r' || cp == 0x0B || cp == 0x0C ||
         (cp >= 0x1C && cp <= 0x1E) || cp == 0x85 || cp == 0x2028 ||
         cp == 0x2029;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    if (ends_line(helpers::decode_utf8(text, i))) {
      lines.push_back(text.substr(start, at - start));
      start = i;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The first white-space-separated word of `text` (already trimmed).
std::string_view first_word(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    if (helpers::is_space(helpers::decode_utf8(text, i))) {
      return text.substr(0, at);
    }
  }
  return text;
}

std::string json_string(const std::string& s) {
  return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::filesystem::path _data_dir() { return helpers::app_dir(); }

Json _load_builtin() {
  try {
    std::optional<std::string> bytes =
        platform::read_file(resource({"links.json"}));
    Json value;
    if (bytes && helpers::parse_json(*bytes, value) && value.is_object()) {
      return value;
    }
    helpers::log_failure("packed links.json",
                         bytes ? "not a readable JSON object" : "not readable");
  } catch (...) {
    helpers::log_failure("packed links.json",
                         helpers::describe(std::current_exception()));
  }
  Json fallback = Json::object();
  fallback["owner_ar"] = BRAND;
  fallback["owner_en"] = BRAND_EN;
  fallback["links"] = Json::array();
  return fallback;
}

// Leaked on purpose, like the values below: a daemon thread may still use
// them while the process exits.
const Json& SETTINGS() {
  static const Json* settings = new Json(_load_builtin());
  return *settings;
}

const std::filesystem::path& _cache_file() {
  static const std::filesystem::path* path = [] {
    std::filesystem::path dir;
    try {
      dir = _data_dir();
    } catch (...) {
      dir = platform::app_folder(helpers::APP_DIR_NAME);
    }
    return new std::filesystem::path(dir / "links_cache.json");
  }();
  return *path;
}

std::string LINKS_PAGE_API() {
  return settings::site_url() +
         "/wp-json/wp/v2/pages?slug=app-links&_fields=content";
}

bool _https_address(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (!url.starts_with(scheme) || !site_client::plain_text(url)) return false;
  for (std::size_t i = 0; i < url.size();) {
    if (helpers::is_space(helpers::decode_utf8(url, i))) return false;
  }
  std::string_view rest = url.substr(scheme.size());
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view host = authority.substr(authority.rfind('@') + 1);
  if (host.starts_with('[')) {
    // A bracketed IPv6 address, perhaps with a port after it.
    std::size_t close = host.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    std::string_view after = host.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return false;
    host = host.substr(0, close + 1);
    authority = after;
  } else {
    std::size_t colon = host.find(':');
    std::string_view port =
        colon == std::string_view::npos ? "" : host.substr(colon + 1);
    host = host.substr(0, colon);
    if (!std::all_of(port.begin(), port.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
  }
  return !host.empty();
}

Links _safe(const Json& candidates) {
  Links out;
  if (!candidates.is_array()) return out;
  for (const Json& item : candidates) {
    if (!item.is_array() || item.size() != 2) continue;
    std::string name_text = text_form(item[0]);
    std::string url_text = text_form(item[1]);
    // The whole name is checked, not only the part that is kept.
    std::string_view full_name = helpers::trim(name_text);
    std::string url(helpers::trim(url_text));
    if (full_name.empty() || !site_client::plain_text(full_name) ||
        !_https_address(url) || code_points(url) >= kUrlCharLimit) {
      continue;
    }
    std::string name(helpers::first_code_points(full_name, kMaxNameChars));
    out.push_back({std::move(name), std::move(url)});
    if (out.size() == kMaxLinks) break;
  }
  return out;
}

CurrentLinks _current_links(const Json& settings,
                            const std::filesystem::path& cache) {
  CurrentLinks out;
  if (auto it = settings.find("links"); it != settings.end()) {
    out.links = _safe(*it);
  }
  if (auto it = settings.find("donate_url");
      it != settings.end() && it->is_string() &&
      _https_address(it->get_ref<const std::string&>())) {
    out.donate_url = it->get<std::string>();
  }
  out.donate_label = DEFAULT_DONATE_LABEL;
  if (auto it = settings.find("donate_label");
      it != settings.end() && it->is_string() &&
      !it->get_ref<const std::string&>().empty()) {
    out.donate_label = it->get<std::string>();
  }
  try {
    std::optional<std::string> bytes = platform::read_file(cache);
    Json cached;
    if (!bytes || !helpers::parse_json(*bytes, cached) || !cached.is_object()) {
      // No cache yet is the first start, not a failure.
      std::error_code ec;
      if (std::filesystem::exists(cache, ec)) {
        helpers::log_failure("links cache", "not a readable JSON object");
      }
      return out;
    }
    if (auto it = cached.find("links"); it != cached.end()) {
      Links links = _safe(*it);
      if (!links.empty()) out.links = std::move(links);
    }
    if (auto it = cached.find("donate_url"); it != cached.end()) {
      std::string url = text_form(*it);
      if (_https_address(url)) out.donate_url = std::move(url);
    }
  } catch (...) {
    // A cache that cannot be read changes nothing.
    helpers::log_failure("links cache",
                         helpers::describe(std::current_exception()));
  }
  return out;
}

CurrentLinks current_links() {
  return _current_links(SETTINGS(), _cache_file());
}

PageLinks _parse_page(std::string_view html) {
  std::string text = decode_html_references(strip_tags(html));
  Json candidates = Json::array();
  PageLinks out;
  for (std::string_view line : split_lines(text)) {
    std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) continue;
    std::string_view name = helpers::trim(line.substr(0, bar));
    std::string_view url = first_word(helpers::trim(line.substr(bar + 1)));
    if (!url.starts_with("https://")) continue;
    // Lower case is needed only to find "donate": no character outside
    // ASCII lowercases to one of its letters, so ASCII folding finds the
    // same.
    std::string lower = helpers::ascii_lower(name);
    bool donate = false;
    for (std::string_view word : _donate_words) {
      if (lower.find(word) != std::string::npos) donate = true;
    }
    if (donate) {
      // A later donate line wins only when its address can be used.
      if (_https_address(url)) out.donate_url = std::string(url);
    } else {
      candidates.push_back(Json::array({std::string(name), std::string(url)}));
    }
  }
  out.links = _safe(candidates);
  return out;
}

std::string _cache_text(const PageLinks& page) {
  std::string out = "{\"links\": [";
  for (std::size_t i = 0; i < page.links.size(); ++i) {
    if (i > 0) out += ", ";
    out += "[" + json_string(page.links[i].name) + ", " +
           json_string(page.links[i].url) + "]";
  }
  out += "], \"donate_url\": " + json_string(page.donate_url) + "}";
  return out;
}

bool _cache_shaped(const Json& value) {
  if (!value.is_object()) return false;
  for (const auto& [key, member] : value.items()) {
    if (key == "links" ? !member.is_array()
                       : key != "donate_url" || !member.is_string()) {
      return false;
    }
  }
  return true;
}

void _write_cache(const std::filesystem::path& cache, std::string_view text) {
  // Through a link, as the data files are saved, so a link stays a link.
  std::filesystem::path target = helpers::link_target(cache);
  std::error_code ec;
  std::filesystem::file_status status =
      std::filesystem::symlink_status(target, ec);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_regular_file(status)) {
      throw std::filesystem::filesystem_error(
          "not a plain file", target,
          std::make_error_code(std::errc::invalid_argument));
    }
    // What is there and is no cache of ours is the user's: a copy stays.
    std::optional<std::string> held = platform::read_file(target);
    Json value;
    if (!held || (!held->empty() && !(helpers::parse_json(*held, value) &&
                                      _cache_shaped(value)))) {
      helpers::keep_aside_file(cache);
    }
  }
  // In place, not through a temporary file: readers tolerate a torn
  // file (they fall back to the packed values for that one read).
  platform::write_in_place(target, text);
}

bool _refresh_links(const std::string& page_api,
                    const std::filesystem::path& cache,
                    const std::function<void()>& done) {
  // Silent to the user; the log keeps why.
  auto failed = [](const std::string& why) {
    helpers::log_failure("links refresh", why);
    return false;
  };
  try {
    site_client::JsonRequest request;
    request.url = page_api;
    request.user_agent = std::string(BRAND_EN) + "/" + VERSION;
    request.timeout = kRefreshTimeout;
    request.max_bytes = kPageMaxBytes;
    request.ca_file = settings::ca_file();
    site_client::JsonReply reply = site_client::fetch_json(request);
    if (!reply.ok()) return failed(reply.failure);
    const Json& pages = *reply.json;
    if (!pages.is_array() || pages.empty() || !pages[0].is_object()) {
      return failed("reply is not a list of pages");
    }
    auto content = pages[0].find("content");
    if (content == pages[0].end() || !content->is_object()) {
      return failed("page without content");
    }
    auto rendered = content->find("rendered");
    if (rendered == content->end() || !rendered->is_string()) {
      return failed("page without content");
    }
    PageLinks page = _parse_page(rendered->get_ref<const std::string&>());
    if (page.links.empty() && page.donate_url.empty()) {
      return failed("page without links");
    }
    _write_cache(cache, _cache_text(page));
  } catch (...) {
    return failed(helpers::describe(std::current_exception()));
  }
  if (done) {
    try {
      done();
    } catch (...) {
      // Nothing may escape a daemon thread.
    }
  }
  return true;
}

}  // namespace common
