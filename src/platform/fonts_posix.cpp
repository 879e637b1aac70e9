#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/fonts.h"

namespace platform {

std::filesystem::path font_dir() { return {}; }

std::optional<std::filesystem::path> installed_font(const std::string& family,
                                                    bool bold,
                                                    const std::string&) {
  if (!FcInit()) return std::nullopt;
  // FcFontList matches the pattern exactly; FcFontMatch would substitute
  // another family (Liberation Sans for Arial) when the asked one is not
  // there.
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
      FcPatternCreate(), &FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FILE, nullptr), &FcObjectSetDestroy);
  if (!pattern || !objects) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                      bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
  if (!fonts) return std::nullopt;
  // Several files may carry the family; the first by path, so every run
  // takes the same.
  std::optional<std::filesystem::path> best;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) !=
            FcResultMatch ||
        file == nullptr) {
      continue;
    }
    std::filesystem::path p(reinterpret_cast<const char*>(file));
    if (!best || p < *best) best = p;
  }
  return best;
}

}  // namespace platform
