#include <windows.h>

#include <vector>

#include "helpers/drawing/drawing.h"
#include "support/screen.h"

namespace qvtest {

bool can_save_screen() { return true; }

bool save_screen(const std::filesystem::path& png) {
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  const int rows = GetDIBits(mem, bmp, 0, static_cast<UINT>(h), pixels.data(),
                             &info, DIB_RGB_COLORS);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  if (rows != h) return false;
  helpers::Image image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
      image.set_pixel(x, y,
                      {static_cast<std::uint8_t>(p >> 16),
                       static_cast<std::uint8_t>(p >> 8),
                       static_cast<std::uint8_t>(p), 255});
    }
  }
  try {
    image.save_png(png);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace qvtest
