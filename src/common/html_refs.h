// Decoding of HTML character references as the HTML5 tokenizer does it
// in text content:
//   - named references from the HTML5 table (html_entities.cpp, made
//     from the WHATWG list); the longest name in the table wins, so a
//     legacy name such as "&amp" or "&not" counts without its ";";
//   - decimal "&#NNN;" and hexadecimal "&#xHHH;" references, the ";"
//     optional; 0, surrogates and values past U+10FFFF give U+FFFD;
//     0x80-0x9F give their Windows-1252 characters; other values, also
//     controls and noncharacters, give themselves;
//   - an "&" that starts no reference stays as it is.
//
// Pure functions; any thread.
#ifndef QV_COMMON_HTML_REFS_H_
#define QV_COMMON_HTML_REFS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// `text` (UTF-8) with every character reference replaced by its text.
std::string decode_html_references(std::string_view text);

}  // namespace common

#endif  // QV_COMMON_HTML_REFS_H_
