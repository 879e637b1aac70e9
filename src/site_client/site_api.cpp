#include "site_client/site_api.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "helpers/log/log.h"
#include "helpers/text/text.h"
#include "settings/settings.h"
#include "site_client/fetch_json.h"
#include "site_client/site_api_internal.h"
#include "site_client/site_text.h"

namespace site_client {
namespace {

// One piece of a version: blanks, an optional sign, digits, blanks.
std::optional<Whole> read_whole(std::string_view piece) {
  piece = helpers::trim(piece);
  Whole w;
  if (!piece.empty() && (piece[0] == '+' || piece[0] == '-')) {
    w.negative = piece[0] == '-';
    piece.remove_prefix(1);
  }
  if (piece.empty()) return std::nullopt;
  std::string digits;
  for (std::size_t i = 0; i < piece.size();) {
    int d = helpers::decimal_digit(helpers::decode_utf8(piece, i));
    if (d < 0) return std::nullopt;
    if (digits.empty() && d == 0) continue;  // leading zeros
    digits.push_back(static_cast<char>('0' + d));
  }
  if (digits.empty()) {
    digits = "0";
    w.negative = false;
  }
  w.digits = std::move(digits);
  return w;
}

bool truthy(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return false;
    case Json::value_t::boolean:
      return v.get<bool>();
    case Json::value_t::number_integer:
      return v.get<long long>() != 0;
    case Json::value_t::number_unsigned:
      return v.get<unsigned long long>() != 0;
    case Json::value_t::number_float:
      return v.get<double>() != 0.0;
    case Json::value_t::string:
      return !v.get_ref<const std::string&>().empty();
    default:  // array, object, binary
      return !v.empty();
  }
}

Json offline_reply() {
  Json r = Json::object();
  r["ok"] = false;
  r["offline"] = true;
  r["message"] = MSG_OFFLINE;
  return r;
}

Json site_down_reply() {
  Json r = Json::object();
  r["ok"] = false;
  r["message"] = MSG_SITE_DOWN;
  return r;
}

bool keeps(unsigned char c, std::string_view safe) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' ||
         c == '~' || safe.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string quote_plus(std::string_view text) {
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out.push_back('+');
    } else {
      out += url_quote(std::string_view(&ch, 1), "");
    }
  }
  return out;
}

}  // namespace

std::strong_ordering Whole::operator<=>(const Whole& o) const {
  if (negative != o.negative) {
    return negative ? std::strong_ordering::less
                    : std::strong_ordering::greater;
  }
  std::strong_ordering magnitude = digits.size() != o.digits.size()
                                       ? digits.size() <=> o.digits.size()
                                       : digits.compare(o.digits) <=> 0;
  return negative ? 0 <=> magnitude : magnitude;
}

std::string API_BASE() { return settings::site_url() + "/wp-json/qorvane/v1"; }

std::string text_form(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string url_quote(std::string_view text, std::string_view safe) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (keeps(c, safe)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string form_encode(const Params& params) {
  std::string out;
  for (const auto& [name, value] : params) {
    if (!out.empty()) out.push_back('&');
    out += quote_plus(name);
    out.push_back('=');
    out += quote_plus(value);
  }
  return out;
}

Json _api(const std::string& method, const std::string& path,
          const Params& params, double timeout_seconds) {
  try {
    JsonRequest request;
    request.method = method;
    std::string query = form_encode(params);
    if (method == "POST") {
      request.url = API_BASE() + path;
      request.form_body = std::move(query);
    } else {
      request.url = API_BASE() + path + "?" + query;
    }
    request.user_agent = API_USER_AGENT;
    request.timeout = std::chrono::milliseconds(
        std::llround(std::max(0.0, timeout_seconds) * 1000.0));
    request.max_bytes = API_MAX_REPLY_BYTES;
    request.ca_file = settings::ca_file();
    JsonReply reply = fetch_json(request);
    if (!reply.json) {
      helpers::log_failure("site " + path, reply.failure);
      // The site said something it could not put into JSON; otherwise it
      // was not reached at all.
      bool error_status =
          reply.status != 0 && (reply.status < 200 || reply.status >= 300);
      return error_status ? site_down_reply() : offline_reply();
    }
    // Also under an error status: the site's own record reaches the caller.
    return std::move(*reply.json);
  } catch (...) {
    helpers::log_failure("site " + path,
                         helpers::describe(std::current_exception()));
    return offline_reply();
  }
}

VersionTuple _vtuple(const Json& v) {
  const VersionTuple zero = {Whole{}};
  const std::string form = text_form(v);
  std::string_view text = form;
  text = helpers::trim(text);
  VersionTuple out;
  std::size_t start = 0;
  while (out.size() < 4) {
    std::size_t dot = text.find('.', start);
    std::optional<Whole> w = read_whole(text.substr(start, dot - start));
    if (!w) return zero;
    out.push_back(std::move(*w));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

std::string to_string(const VersionTuple& t) {
  std::string out = "(";
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i > 0) out += ", ";
    if (t[i].negative) out += "-";
    out += t[i].digits;
  }
  return out + ")";
}

std::string download_url(const std::string& product) {
  return settings::site_url() + "/?qv_get=" + url_quote(product);
}

std::optional<UpdateRecord> _update_from_reply(const Json& reply,
                                               const std::string& current) {
  if (!reply.is_object()) return std::nullopt;
  auto ok = reply.find("ok");
  if (ok == reply.end() || !truthy(*ok)) return std::nullopt;
  auto found = reply.find("version");
  Json version = found != reply.end() ? *found : Json("0");
  if (!(_vtuple(version) > _vtuple(Json(current)))) return std::nullopt;
  UpdateRecord record;
  // Cleaned before they are cut, so the limits count what is shown.
  record.version = std::string(helpers::first_code_points(
      shown_text(text_form(version), /*keep_line_breaks=*/false), 20));
  auto notes = reply.find("notes");
  if (notes != reply.end() && truthy(*notes)) {
    record.notes = std::string(helpers::first_code_points(
        shown_text(text_form(*notes), /*keep_line_breaks=*/true), 400));
  }
  return record;
}

std::optional<UpdateRecord> check_update(const std::string& product,
                                         const std::string& current) {
  try {
    Json reply =
        _api("GET", "/version", {{"product", product}, {"v", current}}, 8);
    return _update_from_reply(reply, current);
  } catch (...) {
    helpers::log_failure("update check",
                         helpers::describe(std::current_exception()));
    return std::nullopt;
  }
}

}  // namespace site_client
