// The program's one way to ask an https address for a JSON document: the
// site API, the links page and the exchange-rate service all come through
// here, each with its own time-out, size limit and User-Agent.
//
// Any thread; fetch_json blocks on the network up to the request's
// time-out, so it belongs on a worker thread. It touches no Tk and keeps
// no state between calls.
//
// Failure: never thrown (std::bad_alloc aside) and never logged here. The
// reply record says what arrived and, when it is not a JSON document under
// a success status, why, in words for the failure log; each caller decides
// what a failure means to it.
#ifndef QV_SITE_CLIENT_FETCH_JSON_H_
#define QV_SITE_CLIENT_FETCH_JSON_H_

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "helpers/json/json.h"

namespace site_client {

struct JsonRequest {
  // "GET" or "POST".
  std::string method = "GET";
  // An absolute https address, its query already encoded.
  std::string url;
  // For POST: the form body, already encoded.
  std::string form_body;
  // Sent as the User-Agent header; empty sends none of the program's own.
  std::string user_agent;
  std::chrono::milliseconds timeout{std::chrono::seconds(10)};
  // A longer reply body is no reply (the transfer stops there).
  std::size_t max_bytes = 64 * 1024;
  // Certificate authorities trusted in place of the system's; empty for
  // the system's (settings::ca_file() gives the configured ones).
  std::filesystem::path ca_file;
};

struct JsonReply {
  // The HTTP status of the reply, or 0 when none arrived (no connection,
  // name lookup, TLS, time-out, a refused redirect, a body past max_bytes).
  int status = 0;
  // The body as JSON (helpers::parse_json), whatever the status; nothing
  // when no reply arrived or the body is not a JSON document.
  std::optional<helpers::Json> json;
  // Empty when the status is a success (2xx) and the body is JSON;
  // otherwise why not, for the failure log ("status 404", "status 200,
  // reply is not readable JSON", the transport's message).
  std::string failure;

  bool ok() const { return failure.empty(); }
};

// Performs `request` and gives what came back.
JsonReply fetch_json(const JsonRequest& request);

}  // namespace site_client

#endif  // QV_SITE_CLIENT_FETCH_JSON_H_
