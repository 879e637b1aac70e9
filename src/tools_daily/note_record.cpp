#include "tools_daily/note_record.h"

#include <cstdio>

#include "helpers/text/text.h"
#include "platform/platform.h"

namespace tools_daily::note_record {

using helpers::Json;

std::string fresh_id() {
  unsigned char bytes[4];
  platform::random_bytes(bytes);
  char out[9];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x", bytes[0], bytes[1],
                bytes[2], bytes[3]);
  return out;
}

std::string_view row_view(std::string_view text) {
  std::string_view t = helpers::first_line_of_trimmed(text, 60);
  return t.empty() ? "(فاضية)" : t;
}

namespace {

bool hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Moves `i` past one or more digits; false when there is none.
bool digits(std::string_view s, std::size_t& i) {
  std::size_t from = i;
  while (i < s.size() && digit(s[i])) ++i;
  return i > from;
}

// "+12", "-12", "+-12", "--12".
bool offset(std::string_view s, std::size_t& i) {
  if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
  ++i;
  if (i < s.size() && s[i] == '-') ++i;
  return digits(s, i);
}

}  // namespace

bool is_color(std::string_view s) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (std::size_t i = 1; i < 7; ++i) {
    if (!hex_digit(s[i])) return false;
  }
  return true;
}

bool is_geometry(std::string_view s) {
  std::size_t i = 0;
  if (!digits(s, i) || i >= s.size() || s[i] != 'x') return false;
  ++i;
  if (!digits(s, i)) return false;
  if (i == s.size()) return true;
  return offset(s, i) && offset(s, i) && i == s.size();
}

bool mend(Json& record, std::size_t position, const std::string& default_geo,
          bool& repaired) {
  if (!record.is_object()) {
    repaired = true;
    return false;
  }
  auto string_at = [&](const char* key) -> const std::string* {
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return nullptr;
    return &it->get_ref<const std::string&>();
  };
  const std::string* id = string_at("id");
  const std::string* text = string_at("text");
  const std::string* color = string_at("color");
  auto geo_it = record.find("geo");
  bool geo_ok = geo_it == record.end() ||
                (geo_it->is_string() &&
                 is_geometry(geo_it->get_ref<const std::string&>()));
  bool color_ok = color != nullptr && is_color(*color);
  bool id_ok = id != nullptr && !id->empty();
  if (id_ok && text != nullptr && color_ok && geo_ok) return true;
  repaired = true;
  if (!id_ok) record["id"] = fresh_id();
  if (text == nullptr) {
    Json& t = record["text"];
    t = t.is_null() ? std::string() : t.dump();
  }
  if (!color_ok)
    record["color"] = std::string(COLORS[position % COLORS.size()]);
  if (!geo_ok) record["geo"] = default_geo;
  return true;
}

std::optional<Json> repair(const Json& record, std::size_t position,
                           const std::string& default_geo, bool& repaired) {
  Json r = record;
  if (!mend(r, position, default_geo, repaired)) return std::nullopt;
  return r;
}

}  // namespace tools_daily::note_record
