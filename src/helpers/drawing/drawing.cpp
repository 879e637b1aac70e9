#include "helpers/drawing/drawing.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <stdexcept>

#include "helpers/text/text.h"
#include "platform/platform.h"

namespace helpers {
namespace {

constexpr int kMaxSide = 16384;

void append_bytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

// Porter-Duff "over" of `colour` at coverage `alpha` (0-255) on `under`,
// with straight (not premultiplied) alpha.
Rgba over(Rgba colour, unsigned alpha, Rgba under) {
  unsigned below = under.a * (255 - alpha);  // scaled by 255
  unsigned out_a = alpha * 255 + below;      // scaled by 255
  auto mix = [&](unsigned c, unsigned u) {
    return static_cast<std::uint8_t>((c * alpha * 255 + u * below + out_a / 2) /
                                     out_a);
  };
  return {mix(colour.r, under.r), mix(colour.g, under.g),
          mix(colour.b, under.b),
          static_cast<std::uint8_t>((out_a + 127) / 255)};
}

}  // namespace

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw std::invalid_argument("image size out of range");
  }
  rgba_.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = fill.r;
    rgba_[i + 1] = fill.g;
    rgba_[i + 2] = fill.b;
    rgba_[i + 3] = fill.a;
  }
}

Rgba Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("pixel outside the image");
  }
  const std::uint8_t* p =
      &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::set_pixel(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("pixel outside the image");
  }
  std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

std::string Image::png() const {
  std::string out;
  if (stbi_write_png_to_func(append_bytes, &out, width_, height_, 4,
                             rgba_.data(), width_ * 4) == 0) {
    throw std::runtime_error("PNG encoding failed");
  }
  return out;
}

void Image::save_png(const std::filesystem::path& path) const {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  platform::atomic_write(path, tmp, png());
}

void draw_text(Image& image, int x, int y, std::string_view text,
               const Font& font, Rgba colour) {
  long pen = static_cast<long>(x) * 64;  // 1/64 pixel
  int baseline = y + font.ascent();
  for (std::size_t i = 0; i < text.size();) {
    long cp = decode_utf8(text, i);
    if (cp == '\n') {
      pen = static_cast<long>(x) * 64;
      baseline += font.line_height();
      continue;
    }
    Glyph g = font.glyph(cp < 0 ? U'\uFFFD' : static_cast<char32_t>(cp));
    int left = static_cast<int>(pen >> 6) + g.left;
    int top = baseline - g.top;
    for (int row = 0; row < g.rows; ++row) {
      int py = top + row;
      if (py < 0 || py >= image.height()) continue;
      for (int col = 0; col < g.width; ++col) {
        int px = left + col;
        if (px < 0 || px >= image.width()) continue;
        unsigned cover =
            g.coverage[static_cast<std::size_t>(row) * g.width + col];
        unsigned alpha = cover * colour.a / 255;
        if (alpha == 0) continue;
        image.set_pixel(px, py, over(colour, alpha, image.pixel(px, py)));
      }
    }
    pen += g.advance;
  }
}

}  // namespace helpers
