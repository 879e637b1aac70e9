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

// True when `text` is well-formed UTF-8 without control characters (C0,
// DEL, C1) and without bidirectional embeddings, overrides or isolates
// (U+202A..U+202E, U+2066..U+2069), which could make a name or an address
// read as something it is not ("\u202Egpj.exe" shows as "exe.jpg").
bool _plain_text(std::string_view text);

// True when `url` is an absolute https address with a host: "https://",
// then a host (after any "user@", before any ":port" of digits) that is
// not empty, then nothing or "/", "?" or "#" and the rest; no white space
// anywhere, and _plain_text.
bool _https_address(std::string_view url);

// The links of `candidates` (a JSON array of [name, address] pairs) that
// have a name (trimmed, cut to 24 code points) and an address (trimmed)
// shorter than 300 code points, both plain text and the address an https
// address with a host; the first 10 of them. Anything that is not an
// array gives none; items that are not two-element arrays are skipped.
Links _safe(const helpers::Json& candidates);

// current_links from the given settings record and cache file.
CurrentLinks _current_links(const helpers::Json& settings,
                            const std::filesystem::path& cache);

// The links and the donate address of the links page's HTML.
PageLinks _parse_page(std::string_view html);

// The cache file's content for `page`: one line of JSON, keys "links"
// and "donate_url", ", " and ": " as separators, non-ASCII as itself.
std::string _cache_text(const PageLinks& page);

// The online refresh, run on the calling thread (the footer runs it on a
// worker through helpers::run_bg): reads `page_api` (User-Agent
// "Qorvane/1.1", 3 s), and when the page gives a link or a donate address,
// writes `cache` and then calls `done`. Otherwise nothing is written and
// `done` is not called. True when the cache was written.
bool _refresh_links(const std::string& page_api,
                    const std::filesystem::path& cache,
                    const std::function<void()>& done);

}  // namespace common

#endif  // QV_COMMON_LINKS_INTERNAL_H_
