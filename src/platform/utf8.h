// The one UTF-8 codec of the programs: the toolkit and the helpers above
// it both read and write text through it. Portable, pure code.
//
// Any thread; never throws except std::bad_alloc.
#ifndef QV_PLATFORM_UTF8_H_
#define QV_PLATFORM_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Decodes one code point at s[i] (i < s.size()) and advances i past it.
// Gives -1 and advances one byte for a malformed sequence: a bad lead or
// continuation byte, a cut-off sequence, an overlong form, a surrogate or
// a value past U+10FFFF.
long decode_utf8(std::string_view s, std::size_t& i);

// Every code point of `s`; each byte decode_utf8 refuses becomes U+FFFD.
std::u32string utf8_decode(std::string_view s);

// Appends `cp` to `out` in UTF-8; a surrogate or a value past U+10FFFF
// is written as U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// `s` in UTF-8, as append_utf8 writes each code point.
std::string utf8_encode(std::u32string_view s);

}  // namespace platform

#endif  // QV_PLATFORM_UTF8_H_
