#include "toolkit/display_text.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "toolkit/bidi.h"

namespace tk {
namespace {

std::optional<bool>& forced() {
  static std::optional<bool> on;
  return on;
}

// Shown text to logical text. Bounded: a long-running program that shows
// ever new texts (a clock, a status line) must not grow without end.
std::unordered_map<std::string, std::string>& shown_to_logical() {
  static std::unordered_map<std::string, std::string> map;
  return map;
}
// Logical text to its visual form: list rows are transformed again on
// every rebuild, mostly unchanged.
std::unordered_map<std::string, std::string>& logical_to_shown() {
  static std::unordered_map<std::string, std::string> map;
  return map;
}
constexpr std::size_t kRememberMax = 20000;

}  // namespace

bool display_transform_enabled() {
  if (forced()) return *forced();
  static const bool on = detail::bidi_available();
  return on;
}

void set_display_transform(bool on) { forced() = on; }

bool has_rtl(const std::string& text) {
  // Right-to-left scripts start at U+0590: a lead byte of 0xD6 or more.
  bool maybe = false;
  for (unsigned char c : text) maybe = maybe || c >= 0xD6;
  return maybe && detail::bidi_has_rtl(text);
}

void remember_visual(const std::string& shown, const std::string& logical) {
  if (shown == logical) return;
  auto& map = shown_to_logical();
  if (map.size() >= kRememberMax) map.clear();
  map[shown] = logical;
}

std::string to_visual(const std::string& logical) {
  if (!display_transform_enabled()) return logical;
  auto& cache = logical_to_shown();
  if (auto it = cache.find(logical); it != cache.end()) return it->second;
  if (!has_rtl(logical)) return logical;
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = logical.find('\n', start);
    out += detail::bidi_visual_line(logical.substr(start, end - start));
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  remember_visual(out, logical);
  if (cache.size() >= kRememberMax) cache.clear();
  cache.emplace(logical, out);
  return out;
}

std::string to_logical(const std::string& shown) {
  const auto& map = shown_to_logical();
  auto it = map.find(shown);
  return it == map.end() ? shown : it->second;
}

}  // namespace tk
