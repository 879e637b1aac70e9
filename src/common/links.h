// The footer links and the donate address: the packed settings
// (links.json in the bundle folder), the links cache (links_cache.json in
// the app folder) and the online refresh that reads the links page of the
// maker's site and rewrites the cache.
//
// Threading: SETTINGS, current_links and the pure functions may be called
// from any thread; _refresh_links blocks on the network, so the footer
// runs it on a worker thread, where it touches no widget.
// The cache is written in place, without a lock: a reader that meets a
// half-written file fails to parse it and uses the packed values for that
// one call. Like the data files it is written only as a plain file,
// through a symbolic link, and with a copy kept of what it held when that
// was no cache.
//
// Failure: nothing here throws or reports. A missing or broken settings
// file gives the fallback record, a missing or broken cache the packed
// values, and a failed refresh leaves the cache as it was.
#ifndef QV_COMMON_LINKS_H_
#define QV_COMMON_LINKS_H_

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/store/json_store.h"

namespace common {

struct Link {
  std::string name;
  std::string url;
  bool operator==(const Link&) const = default;
};
using Links = std::vector<Link>;

// What the footer and the header show.
struct CurrentLinks {
  Links links;             // at most 10, all passed _safe
  std::string donate_url;  // may be empty
  std::string donate_label;
};

inline constexpr const char* DEFAULT_DONATE_LABEL = "ادعمنا 💛";

// What a links page gave.
struct PageLinks {
  Links links;
  std::string donate_url;
};

// _load_builtin() of the first call, fixed for the process.
const helpers::Json& SETTINGS();

// The site's links page in its page API: the site base URL and
// "/wp-json/wp/v2/pages?slug=app-links&_fields=content".
std::string LINKS_PAGE_API();

// The links to show now, from SETTINGS and the cache (read anew).
CurrentLinks current_links();

}  // namespace common

#endif  // QV_COMMON_LINKS_H_
