#include "site_client/site_text.h"

#include "helpers/text/text.h"

namespace site_client {

bool hidden_from_display(long cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool plain_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (hidden_from_display(helpers::decode_utf8(text, i))) return false;
  }
  return true;
}

std::string shown_text(std::string_view text, bool keep_line_breaks) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const long cp = helpers::decode_utf8(text, i);
    if (keep_line_breaks && (cp == '\n' || cp == '\r')) {
      // CR LF is one break; the LF that follows a CR is skipped here.
      if (cp == '\r' && i < text.size() && text[i] == '\n') ++i;
      out.push_back('\n');
    } else if (!hidden_from_display(cp)) {
      out.append(text.substr(at, i - at));
    }
  }
  return out;
}

}  // namespace site_client
