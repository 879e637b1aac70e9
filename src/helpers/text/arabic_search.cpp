#include "helpers/text/arabic_search.h"

#include "platform/utf8.h"

namespace helpers {

namespace {

// What `cp` counts as in a key; 0 for a character that does not count.
char32_t fold(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 0x20 : cp;
  // Latin-1 capitals, the multiplication sign aside.
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
  // Harakat with the marks after them, and the superscript alef.
  if ((cp >= 0x064B && cp <= 0x065F) || cp == 0x0670) return 0;
  // Quranic annotation marks.
  if ((cp >= 0x0610 && cp <= 0x061A) || (cp >= 0x06D6 && cp <= 0x06DC) ||
      (cp >= 0x06DF && cp <= 0x06E8) || (cp >= 0x06EA && cp <= 0x06ED)) {
    return 0;
  }
  switch (cp) {
    case 0x0640:  // tatweel
    case 0x061C:  // Arabic letter mark
    case 0x00AD:  // soft hyphen
      return 0;
    case 0x0622:  // آ
    case 0x0623:  // أ
    case 0x0625:  // إ
    case 0x0671:  // ٱ
      return 0x0627;
    case 0x0649:  // ى
    case 0x0626:  // ئ
    case 0x06CC:  // Farsi yeh
      return 0x064A;
    case 0x0629:  // ة
      return 0x0647;
    case 0x0624:  // ؤ
      return 0x0648;
    default:
      break;
  }
  if (cp >= 0x0660 && cp <= 0x0669) return U'0' + (cp - 0x0660);
  if (cp >= 0x06F0 && cp <= 0x06F9) return U'0' + (cp - 0x06F0);
  // Zero-width space and joiners, bidi marks, embeddings and isolates.
  if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
      (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF) {
    return 0;
  }
  return cp;
}

}  // namespace

std::string search_key(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // ASCII, most of a note's bytes in many notes, without decoding.
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
      ++i;
      continue;
    }
    long cp = platform::decode_utf8(text, i);
    char32_t folded = fold(cp < 0 ? 0xFFFD : static_cast<char32_t>(cp));
    if (folded != 0) platform::append_utf8(out, folded);
  }
  return out;
}

std::string query_key(std::string_view typed) {
  std::string key = search_key(typed);
  std::size_t first = key.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  std::size_t last = key.find_last_not_of(" \t\r\n");
  return key.substr(first, last - first + 1);
}

bool key_contains(std::string_view text_key, std::string_view query) {
  return text_key.find(query) != std::string_view::npos;
}

}  // namespace helpers
