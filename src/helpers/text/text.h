// Small UTF-8 text operations that count code points, as users see
// characters, rather than bytes.
#ifndef QV_HELPERS_TEXT_TEXT_H_
#define QV_HELPERS_TEXT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace helpers {

// Decodes one code point at s[i] and advances i. Gives -1 (and advances
// one byte) for a malformed sequence. The programs' one codec.
using platform::decode_utf8;

// The value 0-9 of a decimal digit of any script (general category Nd),
// or -1. The table is generated from UnicodeData.txt
// (scripts/gen/decimal_digits.py).
int decimal_digit(long cp);

// True for white space as Python's str.isspace sees it: Unicode's
// White_Space characters and the four ASCII information separators
// U+001C to U+001F, which White_Space leaves out.
bool is_space(long cp);

// `s` without white space at either end.
std::string_view trim(std::string_view s);

// The first `n` code points of `s`.
std::string_view first_code_points(std::string_view s, std::size_t n);

// `s` with the ASCII capitals A-Z made small; every other byte, UTF-8
// included, stays.
using platform::ascii_lower;

// The first line of `trim(s)` (the part before its first "\n"), cut to
// its first `n` code points. Decodes only the white space at the start,
// that line up to `n` code points, and the white space at the end; the
// rest of a long text is never read.
std::string_view first_line_of_trimmed(std::string_view s, std::size_t n);

}  // namespace helpers

#endif  // QV_HELPERS_TEXT_TEXT_H_
