// The client of the maker's site API (the site base URL followed by
// "/wp-json/qorvane/v1") and the version check built on it.
//
// Any thread may call every function here; _api and check_update block
// on the network (up to their time-out) and so belong on a worker
// thread. Nothing here touches Tk. Failures never escape: _api turns
// every one into a failure reply and check_update into "no update".
#ifndef QV_SITE_CLIENT_SITE_API_H_
#define QV_SITE_CLIENT_SITE_API_H_

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helpers/json/json.h"

namespace site_client {

using Json = helpers::Json;
// Request parameters, sent in this order.
using Params = std::vector<std::pair<std::string, std::string>>;

// Sent with every request of the site API.
inline constexpr const char* API_USER_AGENT = "Qorvane-App";
// The longest reply of the site API taken; a longer one counts as none.
inline constexpr std::size_t API_MAX_REPLY_BYTES = 256 * 1024;

// The failure replies' messages: the site answered with an error status
// and a body that is not JSON; anything else went wrong (offline).
inline constexpr const char* MSG_SITE_DOWN =
    "الموقع مش بيرد دلوقتي — جرّب كمان شوية.";
inline constexpr const char* MSG_OFFLINE =
    "مفيش إنترنت — اتصل بالنت وجرّب تاني.";

// The site base URL and "/wp-json/qorvane/v1".
std::string API_BASE();

// The text form of a JSON value: a string as itself, null as empty text,
// anything else as its JSON text (numbers in their shortest form).
std::string text_form(const Json& v);

// Form encoding: name=value pairs joined by "&"; letters, digits and
// "_.-~" stay, a space becomes "+", every other byte of the UTF-8 text
// becomes %XX.
std::string form_encode(const Params& params);

// Percent-encoding for an address: letters, digits, "_.-~" and the bytes
// of `safe` stay; every other byte becomes %XX.
std::string url_quote(std::string_view text, std::string_view safe = "/");

// A whole number of any size, for version tuples.
struct Whole {
  bool negative = false;
  std::string digits = "0";  // ASCII, no leading zeros
  std::strong_ordering operator<=>(const Whole& o) const;
  bool operator==(const Whole& o) const = default;
};
using VersionTuple = std::vector<Whole>;
// "(1, 10)", for messages.
std::string to_string(const VersionTuple& t);

// The download page of `product`: the site base URL, "/?qv_get=" and the
// product, percent-encoded.
std::string download_url(const std::string& product);

// Both texts as the site sent them, less what site_text.h keeps from the
// screen (the version on one line, the notes with their line breaks).
struct UpdateRecord {
  std::string version;  // at most 20 characters
  std::string notes;    // at most 400 characters; may be empty
  bool operator==(const UpdateRecord&) const = default;
};

// Asks the site ("/version", product and v = current, 8 s) whether a newer
// version than `current` exists. Gives the update record, or nothing when
// there is none or anything failed.
std::optional<UpdateRecord> check_update(const std::string& product,
                                         const std::string& current);

}  // namespace site_client

#endif  // QV_SITE_CLIENT_SITE_API_H_
