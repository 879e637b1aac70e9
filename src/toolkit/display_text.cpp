#include "toolkit/display_text.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "toolkit/bidi/display.h"

namespace tk {
namespace {

std::optional<bool>& forced() {
  static std::optional<bool> on;
  return on;
}

// Logical text to its visual form: list rows are transformed again on
// every rebuild, mostly unchanged. Only a cache (read-back never uses it),
// so it is simply emptied when full.
std::unordered_map<std::string, std::string>& logical_to_shown() {
  static std::unordered_map<std::string, std::string> map;
  return map;
}
constexpr std::size_t kCacheMax = 20000;

WrapPolicy& wrap_policy() {
  static WrapPolicy policy;
  return policy;
}

}  // namespace

bool display_transform_enabled() { return forced().value_or(true); }

void set_display_transform(bool on) { forced() = on; }

bool has_rtl(const std::string& text) {
  // Right-to-left scripts start at U+0590: a lead byte of 0xD6 or more.
  bool maybe = false;
  for (unsigned char c : text) maybe = maybe || c >= 0xD6;
  return maybe && detail::bidi_has_rtl(text);
}

void set_wrap_policy(WrapPolicy policy) { wrap_policy() = std::move(policy); }

bool wrapped_by_layer(const std::string& command, const std::string& text) {
  return wrap_policy() && wrap_policy()(command, text);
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
  if (cache.size() >= kCacheMax) cache.clear();
  cache.emplace(logical, out);
  return out;
}

std::string to_embedded(const std::string& logical) {
  if (!has_rtl(logical)) return logical;
  static const std::string kRle = "\u202B", kPdf = "\u202C";
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = logical.find('\n', start);
    std::string line = logical.substr(start, end - start);
    out += detail::bidi_starts_rtl(line) ? kRle + line + kPdf : line;
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace tk
