// What links.h's module and its tests use beyond its public
// contract; nothing else includes this.
#ifndef QV_COMMON_LINKS_INTERNAL_H_
#define QV_COMMON_LINKS_INTERNAL_H_

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/links.h"
#include "helpers/store/json_store.h"

namespace common {

// A page line whose name, in lower case, holds one of these is the donate
// line. (Lower case, since an underscore and a capital begin a reserved
// name in C++; likewise _cache_file below.)
inline constexpr std::array<std::string_view, 4> _donate_words = {
    "ادعمنا", "دونيشن", "تبرع", "donate"};

// The app folder (%APPDATA%\Velmora, or the home folder's Velmora),
// created with its parents when missing. Throws
// std::filesystem::filesystem_error when it cannot be created.
std::filesystem::path _data_dir();

// The packed settings record read from links.json, or the fallback record
// {"owner_ar": BRAND, "owner_en": BRAND_EN, "links": []} when the file
// cannot be read or is not a JSON object. Reads the file on every call.
helpers::Json _load_builtin();

// The path of the links cache in the app folder, fixed on the first call,
// which creates the app folder (when that fails the path is still given;
// writes to it then fail silently).
const std::filesystem::path& _cache_file();

// True when `url` is an absolute https address with a host: "https://",
// then a host (after any "user@", before any ":port" of digits) that is
// not empty, then nothing or "/", "?" or "#" and the rest; no white space
// anywhere, and site_client::plain_text.
bool _https_address(std::string_view url);

// The links of `candidates` (a JSON array of [name, address] pairs) that
// have a name (trimmed, cut to 24 code points) and an address (trimmed)
// shorter than 300 code points, both site_client::plain_text and the
// address an https address with a host; the first 10 of them. Anything that is
// not an array gives none; items that are not two-element arrays are skipped.
Links _safe(const helpers::Json& candidates);

// current_links from the given settings record and cache file.
CurrentLinks _current_links(const helpers::Json& settings,
                            const std::filesystem::path& cache);

// The links and the donate address of the links page's HTML.
PageLinks _parse_page(std::string_view html);

// The cache file's content for `page`: one line of JSON, keys "links"
// and "donate_url", ", " and ": " as separators, non-ASCII as itself.
std::string _cache_text(const PageLinks& page);

// True when `value` is what a links cache holds: an object whose members
// are at most "links" (an array) and "donate_url" (a text).
bool _cache_shaped(const helpers::Json& value);

// Writes `text` over the cache at `cache` as the data files are written:
// through a symbolic link, to the file its chain ends at; to a plain file
// only (a FIFO, a folder or a device there is refused, never waited on);
// and after copying what the file held to "links_cache.json.bad" beside
// `cache` (helpers::keep_aside_file) when that is neither empty nor
// _cache_shaped. Throws (std::system_error,
// std::filesystem::filesystem_error) when anything fails; then nothing
// was written.
void _write_cache(const std::filesystem::path& cache, std::string_view text);

// The online refresh, run on the calling thread (the footer runs it on a
// worker through helpers::run_bg): reads `page_api` (User-Agent
// "Qorvane/1.1", 3 s, at most 1 MiB), and when the page gives a link or a
// donate address, writes `cache` with _write_cache and then calls `done`.
// Otherwise nothing is written and `done` is not called. True when the cache
// was written.
bool _refresh_links(const std::string& page_api,
                    const std::filesystem::path& cache,
                    const std::function<void()>& done);

}  // namespace common

#endif  // QV_COMMON_LINKS_INTERNAL_H_
