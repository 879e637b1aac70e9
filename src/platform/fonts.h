// Where the system keeps its font files.
//
// Any thread. Never throws.
#ifndef QV_PLATFORM_FONTS_H_
#define QV_PLATFORM_FONTS_H_

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The system's fonts folder: Fonts in the folder named by WINDIR (or in
// C:\Windows when it is not set or empty) on Windows, read anew on each
// call. Empty where fonts are found through fontconfig instead.
std::filesystem::path font_dir();

// The file of an installed font. On Windows font_dir()/file_name when
// that file exists. Elsewhere the file that fontconfig lists for exactly
// the family `family` (no substitute family) in bold or regular weight,
// upright; file_name is not used there. nullopt when there is none.
std::optional<std::filesystem::path> installed_font(
    const std::string& family, bool bold, const std::string& file_name);

}  // namespace platform

#endif  // QV_PLATFORM_FONTS_H_
