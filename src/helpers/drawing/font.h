// Fonts for drawing text into images (drawing.h), loaded with FreeType.
//
// font() picks a system font file: for bold text Tahoma Bold, then Arial
// Bold; for regular text Tahoma, then Arial. On Windows these are
// tahomabd.ttf, arialbd.ttf, tahoma.ttf and arial.ttf in the fonts folder
// (platform::font_dir()); elsewhere fontconfig is asked for exactly those
// families. When none is there, the default font is used: DejaVu Sans,
// shipped with the programs (fonts/DejaVuSans.ttf beside them, or in the
// installed data folder), at the size asked.
//
// Threads: any thread may load fonts. A Font and its copies share one
// FreeType face, so they must be used by one thread at a time.
//
// Failure: a font file that exists but cannot be loaded (damaged, not a
// font, too large) throws FontError; a missing candidate only moves on to
// the next.
#ifndef QV_HELPERS_DRAWING_FONT_H_
#define QV_HELPERS_DRAWING_FONT_H_

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace helpers {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One glyph rendered by a Font: 8-bit coverage rows, placed relative to
// the pen on the baseline (left: to the right, top: upward).
struct Glyph {
  int left = 0, top = 0;
  int width = 0, rows = 0;
  std::vector<unsigned char> coverage;  // rows * width, top row first
  long advance = 0;                     // pen advance, 1/64 pixel
};

class Font {
 public:
  const std::filesystem::path& file() const;
  int size() const;  // pixels per em
  std::string family() const;
  std::string style() const;  // "Bold", "Regular", "Book"...
  bool is_default() const;
  // Distances from the baseline up to the ascender line and down to the
  // descender line, and from one baseline to the next, in pixels.
  int ascent() const;
  int descent() const;
  int line_height() const;
  // The glyph of code point `cp` (the font's missing-glyph box when it has
  // none). Throws FontError when FreeType cannot render it.
  Glyph glyph(char32_t cp) const;

  struct Face;  // FreeType's state, private to font.cpp

 private:
  friend Font load_font(const std::filesystem::path&, int, bool);
  std::shared_ptr<Face> face_;
};

// `file` at `size` pixels per em (1 to 2048). Throws FontError.
Font load_font(const std::filesystem::path& file, int size,
               bool is_default = false);

// The first candidate font that exists, at `size`, or the default font.
Font font(int size, bool bold = false);

// The shipped default font (DejaVu Sans) at `size`.
Font default_font(int size);

// The folder searched for the candidate files instead of the system's
// fonts, on every system (tests point it at a scratch folder); an empty
// path goes back to the system's fonts.
void set_font_dir(const std::filesystem::path& dir);

}  // namespace helpers

#endif  // QV_HELPERS_DRAWING_FONT_H_
