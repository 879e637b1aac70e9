// The whole screen saved as a PNG file, for people to look at what a test
// showed (X11: ImageMagick's import; Windows: the desktop through GDI).
// False when it could not be taken.
#ifndef QV_TESTS_SUPPORT_SCREEN_H_
#define QV_TESTS_SUPPORT_SCREEN_H_

#include <filesystem>

namespace qvtest {

bool can_save_screen();
bool save_screen(const std::filesystem::path& png);

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_SCREEN_H_
