// Images to draw text into and save as PNG: an RGBA raster held in
// memory, written with stb_image_write.
//
// Threads: an Image is a plain value; one thread at a time per Image.
// Failure: bad sizes throw std::invalid_argument, pixels outside the
// image std::out_of_range, font failures FontError, saving
// std::system_error.
#ifndef QV_HELPERS_DRAWING_DRAWING_H_
#define QV_HELPERS_DRAWING_DRAWING_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/drawing/font.h"

namespace helpers {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

class Image {
 public:
  // Up to 16384 pixels each way.
  Image(int width, int height, Rgba fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  Rgba pixel(int x, int y) const;
  void set_pixel(int x, int y, Rgba c);

  // The image as PNG file bytes.
  std::string png() const;
  // Writes the PNG to `path` through a temporary file beside it that then
  // replaces it, so a failed save leaves the old file whole.
  void save_png(const std::filesystem::path& path) const;

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgba_;  // rows top first, 4 bytes a pixel
};

// Draws `text` (UTF-8) with `font` in `colour`, code point after code
// point from left to right, blending its coverage over what is there.
// (x, y) is the left end of the first line's ascender line; each "\n"
// starts a line below. Arabic must go through ar() first. Ink outside
// the image is cut off.
void draw_text(Image& image, int x, int y, std::string_view text,
               const Font& font, Rgba colour);

}  // namespace helpers

#endif  // QV_HELPERS_DRAWING_DRAWING_H_
