// The legacy Arabic code page, Windows-1256, read as UTF-8: how a
// command's output that is not UTF-8 is read (Windows programs write in
// it).
// Implemented in code_page_win.cpp (MultiByteToWideChar) and
// code_page_posix.cpp (iconv).
//
// Any thread.
#ifndef QV_PLATFORM_CODE_PAGE_H_
#define QV_PLATFORM_CODE_PAGE_H_

#include <string>
#include <string_view>

namespace platform {

// `bytes` in Windows-1256 (which assigns a character to every byte) as
// UTF-8: MultiByteToWideChar on Windows, iconv on POSIX. Throws
// std::system_error when the converter is not available.
std::string decode_cp1256(std::string_view bytes);

}  // namespace platform

#endif  // QV_PLATFORM_CODE_PAGE_H_
