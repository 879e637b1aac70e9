// The display transform with FriBidi (see bidi.h).
#include "toolkit/bidi.h"

#include <fribidi.h>

#include <vector>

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

bool bidi_starts_rtl(const std::string& line) {
  std::u32string text = decode(line);
  std::vector<FriBidiCharType> types(text.size());
  fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(text.data()),
                         static_cast<FriBidiStrIndex>(text.size()),
                         types.data());
  return fribidi_get_par_direction(
             types.data(), static_cast<FriBidiStrIndex>(types.size())) ==
         FRIBIDI_PAR_RTL;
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
