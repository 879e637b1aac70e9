#include "site_client/fetch_json.h"

#include <utility>

#include "platform/https.h"

namespace site_client {

JsonReply fetch_json(const JsonRequest& request) {
  platform::HttpsRequest https;
  https.method = request.method;
  https.url = request.url;
  https.form_body = request.form_body;
  if (!request.user_agent.empty()) {
    https.headers = {{"User-Agent", request.user_agent}};
  }
  https.timeout = request.timeout;
  https.max_bytes = request.max_bytes;
  https.ca_file = request.ca_file;
  platform::HttpsReply got = platform::https_request(https);

  JsonReply reply;
  if (got.error != platform::HttpsError::kNone) {
    reply.failure = got.message.empty() ? "no reply" : std::move(got.message);
    return reply;
  }
  reply.status = got.status;
  helpers::Json value;
  if (helpers::parse_json(got.body, value)) reply.json = std::move(value);
  const bool success = got.status >= 200 && got.status < 300;
  if (!success || !reply.json) {
    reply.failure = "status " + std::to_string(got.status);
    if (!reply.json) reply.failure += ", reply is not readable JSON";
  }
  return reply;
}

}  // namespace site_client
