// UTF-8 <-> UTF-16 for the Windows side of the platform layer, which talks
// to the wide-character API so names outside the ANSI code page (Arabic
// ones included) survive. Windows-only; included by *_win.cpp files.
#ifndef QV_PLATFORM_WIN_TEXT_H_
#define QV_PLATFORM_WIN_TEXT_H_

#include <string>
#include <string_view>

namespace platform {

// Strict: text we are handed must be valid UTF-8. Throws std::system_error
// on invalid UTF-8 or text too long for the API.
std::wstring widen(std::string_view text);

// Lenient: what Windows hands back may hold unpaired surrogates, which
// become U+FFFD rather than an error. Throws std::system_error only for
// text too long for the API.
std::string narrow(std::wstring_view wide);

}  // namespace platform

#endif  // QV_PLATFORM_WIN_TEXT_H_
