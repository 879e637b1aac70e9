// What site_api.h's module and its tests use beyond its public
// contract; nothing else includes this.
#ifndef QV_SITE_CLIENT_SITE_API_INTERNAL_H_
#define QV_SITE_CLIENT_SITE_API_INTERNAL_H_

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helpers/json/json.h"
#include "site_client/site_api.h"

namespace site_client {

// Calls the site API: "GET" sends `params` as the query of API_BASE() +
// `path`, "POST" as a form body. Gives the reply's JSON value, also for an
// error status whose body is JSON; otherwise {"ok": false, "message":
// MSG_SITE_DOWN} for an error status with another body, or {"ok": false,
// "offline": true, "message": MSG_OFFLINE} for any other failure.
Json _api(const std::string& method, const std::string& path,
          const Params& params = {}, double timeout_seconds = 12);

// The version tuple of `v`: its text form, trimmed, split at ".", at most
// four pieces, each a whole decimal number (blanks around it, an optional
// sign, decimal digits of any script). Any other piece makes the whole
// result (0). Tuples compare element by element; a tuple that begins
// another is the smaller.
VersionTuple _vtuple(const Json& v);

// The decision of check_update on a reply already received.
std::optional<UpdateRecord> _update_from_reply(const Json& reply,
                                               const std::string& current);

}  // namespace site_client

#endif  // QV_SITE_CLIENT_SITE_API_INTERNAL_H_
