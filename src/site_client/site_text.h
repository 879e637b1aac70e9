// The one rule for text from the maker's site that reaches the screen
// (link names and addresses, the update notice's version and notes): no
// C0 or C1 control characters, no DEL, and no bidirectional embeddings,
// overrides or isolates (U+202A..U+202E, U+2066..U+2069), which could make
// a text read as something it is not ("\u202Egpj.exe" shows as "exe.jpg")
// or carry terminal escapes. Line breaks are the one control a multi-line
// text may keep.
//
// Pure functions; any thread. Never throw (std::bad_alloc aside).
#ifndef QV_SITE_CLIENT_SITE_TEXT_H_
#define QV_SITE_CLIENT_SITE_TEXT_H_

#include <string>
#include <string_view>

namespace site_client {

// True when the code point `cp` may not be shown: a C0 control (line feed
// included), DEL, a C1 control, a bidirectional embedding, override or
// isolate, or -1 (malformed UTF-8 as helpers::decode_utf8 reports it).
bool hidden_from_display(long cp);

// True when `text` is well-formed UTF-8 without any such code point: the
// test for texts that are refused whole (link names and addresses).
bool plain_text(std::string_view text);

// `text` with every such code point and every malformed byte dropped: the
// form of texts that are shown cleaned (the update notice). With
// `keep_line_breaks`, line feeds stay, and CR LF and a lone CR become line
// feeds; without, they are dropped too.
std::string shown_text(std::string_view text, bool keep_line_breaks);

}  // namespace site_client

#endif  // QV_SITE_CLIENT_SITE_TEXT_H_
