#include "toolkit/bidi.h"

#include <fribidi.h>

namespace tk::detail {

bool bidi_available() { return true; }
bool bidi_shapes() { return true; }
namespace {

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

}  // namespace

bool bidi_has_rtl(const std::string& text) {
  for (char32_t c : decode(text)) {
    if (rtl_char(c)) return true;
  }
  return false;
}

std::vector<unsigned char> bidi_levels(const std::u32string& line, bool ltr) {
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  const auto* str = reinterpret_cast<const FriBidiChar*>(line.data());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(str, n, types.data());
  fribidi_get_bracket_types(str, n, types.data(), brackets.data());
  FriBidiParType base = ltr ? FRIBIDI_PAR_LTR : FRIBIDI_PAR_ON;
  if (line.empty() ||
      fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n,
                                          &base, levels.data()) == 0) {
    return {};
  }
  return std::vector<unsigned char>(levels.begin(), levels.end());
}

std::string bidi_visual_line(const std::string& line) {
  std::u32string logical = decode(line);
  bool any = false;
  for (char32_t c : logical) any = any || rtl_char(c);
  if (!any) return line;
  std::u32string visual(logical.size() + 1, U'\0');
  FriBidiParType base = FRIBIDI_PAR_ON;
  FriBidiLevel ok = fribidi_log2vis(
      reinterpret_cast<const FriBidiChar*>(logical.data()),
      static_cast<FriBidiStrIndex>(logical.size()), &base,
      reinterpret_cast<FriBidiChar*>(visual.data()), nullptr, nullptr, nullptr);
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

}  // namespace tk::detail
