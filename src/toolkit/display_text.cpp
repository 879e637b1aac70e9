#include "toolkit/display_text.h"

#include <fribidi.h>

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/desktop.h"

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

std::u32string decode(const std::string& s) {
  std::u32string out(s.size() + 1, U'\0');
  FriBidiStrIndex n = fribidi_charset_to_unicode(
      FRIBIDI_CHAR_SET_UTF8, s.data(), static_cast<FriBidiStrIndex>(s.size()),
      reinterpret_cast<FriBidiChar*>(out.data()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string encode(const std::u32string& s) {
  std::string out(s.size() * 4 + 1, '\0');
  FriBidiStrIndex n = fribidi_unicode_to_charset(
      FRIBIDI_CHAR_SET_UTF8, reinterpret_cast<const FriBidiChar*>(s.data()),
      static_cast<FriBidiStrIndex>(s.size()), out.data());
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool rtl_char(char32_t c) {
  FriBidiCharType t = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
  return FRIBIDI_IS_RTL(t) && FRIBIDI_IS_LETTER(t);
}

std::string visual_line(const std::string& line) {
  std::u32string logical = decode(line);
  bool any = false;
  for (char32_t c : logical) any = any || rtl_char(c);
  if (!any) return line;
  std::u32string visual(logical.size() + 1, U'\0');
  FriBidiParType base = FRIBIDI_PAR_ON;
  FriBidiLevel ok = fribidi_log2vis(
      reinterpret_cast<const FriBidiChar*>(logical.data()),
      static_cast<FriBidiStrIndex>(logical.size()), &base,
      reinterpret_cast<FriBidiChar*>(visual.data()), nullptr, nullptr,
      nullptr);
  if (ok == 0) return line;
  visual.resize(logical.size());
  // A ligature leaves a filler where its second letter was.
  std::u32string out;
  out.reserve(visual.size());
  for (char32_t c : visual) {
    if (c != 0xFEFF) out.push_back(c);
  }
  return encode(out);
}

}  // namespace

bool display_transform_enabled() {
  if (forced()) return *forced();
  static const bool on = !platform::tk_shapes_arabic();
  return on;
}

void set_display_transform(bool on) { forced() = on; }

bool has_rtl(const std::string& text) {
  bool maybe = false;
  for (unsigned char c : text) maybe = maybe || c >= 0xD6;
  if (!maybe) return false;
  for (char32_t c : decode(text)) {
    if (rtl_char(c)) return true;
  }
  return false;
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
    out += visual_line(logical.substr(start, end - start));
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
