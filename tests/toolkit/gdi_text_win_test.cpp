// Right-to-left texts as Windows draws them: a label set through the
// toolkit (so with the display transform) must look like the same logical
// text drawn by GDI itself in a right-to-left paragraph, which is how the
// text reads right. Both are compared as the order of their glyph
// clusters, which a piece at the wrong end changes. Needs a font
// with Latin, Arabic and digits for "Segoe UI" and one with symbols and
// emoji (the Wine prefix of scripts/windows gives both; real Windows has
// them).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/bidi.h"
#include "toolkit/display_text.h"
#include "toolkit/widgets.h"

namespace {

constexpr int kPixels = 28;  // font height, large enough to tell glyphs apart

// Ink (bright pixels) of an image, cropped to what is drawn.
struct Mask {
  int width = 0, height = 0;
  std::vector<bool> ink;
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           ink[static_cast<std::size_t>(y * width + x)];
  }
};

Mask crop(const std::vector<std::uint32_t>& bgra, int w, int h) {
  auto bright = [&](int x, int y) {
    std::uint32_t p = bgra[static_cast<std::size_t>(y * w + x)];
    return ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) > 3 * 110;
  };
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!bright(x, y)) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  Mask m;
  if (x1 < 0) return m;
  m.width = x1 - x0 + 1;
  m.height = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) m.ink.push_back(bright(x, y));
  }
  return m;
}

// The widths of the groups of inked columns, left to right: the glyph
// clusters in the order they show. Blank space between them is left out,
// so a wider gap (Wine draws a directional mark about a space wide) does
// not count, but a cluster in another place does.
std::vector<int> clusters(const Mask& m) {
  std::vector<int> widths;
  int run = 0;
  for (int x = 0; x <= m.width; ++x) {
    bool ink = false;
    for (int y = 0; x < m.width && y < m.height && !ink; ++y) ink = m.at(x, y);
    if (ink) {
      ++run;
    } else if (run > 0) {
      widths.push_back(run);
      run = 0;
    }
  }
  return widths;
}

bool same_order(const Mask& a, const Mask& b) {
  std::vector<int> wa = clusters(a), wb = clusters(b);
  if (wa.empty() || wa.size() != wb.size()) return false;
  for (std::size_t i = 0; i < wa.size(); ++i) {
    if (std::abs(wa[i] - wb[i]) > 1) return false;
  }
  return true;
}

// A 32-bit top-down bitmap selected into a memory DC.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  std::uint32_t* bits = nullptr;
  int w, h;
  Canvas(int width, int height) : w(width), h(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<std::uint32_t*>(p);
    old = SelectObject(dc, bitmap);
    std::fill(bits, bits + w * h, 0u);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Mask mask() const {
    GdiFlush();
    return crop(std::vector<std::uint32_t>(bits, bits + w * h), w, h);
  }
};

// `text` drawn white on black by GDI in one call, in a right-to-left
// paragraph or a left-to-right one.
Mask gdi_drawn(const std::string& text, bool rtl) {
  Canvas c(1200, 3 * kPixels);
  HFONT font =
      CreateFontW(-kPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  HGDIOBJ old = SelectObject(c.dc, font);
  SetTextColor(c.dc, RGB(255, 255, 255));
  SetBkMode(c.dc, TRANSPARENT);
  std::u32string cps = platform::utf8_decode(text);
  std::wstring wide;
  for (char32_t cp : cps) {
    if (cp >= 0x10000) {
      wide.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(cp));
    }
  }
  ExtTextOutW(c.dc, 20, kPixels / 2, rtl ? ETO_RTLREADING : 0, nullptr,
              wide.data(), static_cast<UINT>(wide.size()), nullptr);
  SelectObject(c.dc, old);
  DeleteObject(font);
  return c.mask();
}

class GdiTextTest : public qvtest::TkTest {
 protected:
  // What a label with `text` in the UI font shows on screen, as ink.
  Mask label_ink(const char* text) {
    auto label = tk::make(
        root_, "label",
        {{"text", text},
         {"font", tk::Value(std::vector<tk::Value>{"Segoe UI", -kPixels})},
         {"foreground", "white"},
         {"background", "black"},
         {"padx", 10},
         {"pady", 10}});
    label.pack();
    settle();
    tk::call({"raise", root_.path()});
    settle();
    Sleep(200);
    settle();
    auto hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(
        std::stoull(label.winfo("id"), nullptr, 16)));
    RECT r{};
    GetClientRect(hwnd, &r);
    Canvas shot(r.right, r.bottom);
    HDC window = GetDC(hwnd);
    BitBlt(shot.dc, 0, 0, r.right, r.bottom, window, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, window);
    label.destroy();
    return shot.mask();
  }
};

TEST_F(GdiTextTest, LabelsReadLikeRightToLeftParagraphs) {
  ASSERT_TRUE(tk::display_transform_enabled());
  const char* cases[] = {
      // Symbols beside Arabic, digits and brackets. (The session count
      // "…: 0 🍅 (0 …)" cannot be compared here: Wine's GDI draws the
      // emoji as boxes, and without it Wine reads that line the same in
      // either paragraph direction; see the next test for emoji.)
      "▶ ابدأ",
      "شغل (دقيقة):",
      "راحة:",
      "© 2026 قورفان — كل الحقوق محفوظة",
      "كل الحقوق محفوظة.",
  };
  root_.wm({"geometry", "+0+0"});
  for (const char* text : cases) {
    Mask shown = label_ink(text);
    Mask right = gdi_drawn(text, true);
    Mask wrong = gdi_drawn(text, false);
    // The case tells the orders apart at all.
    EXPECT_FALSE(same_order(wrong, right)) << text;
    EXPECT_TRUE(same_order(shown, right)) << text;
  }
}

// An emoji beyond the BMP is one character in a font that has it, even
// when the UI font lacks it; not two missing glyphs, one per UTF-16 unit.
// Beside Arabic it stands at the right end, where the text begins.
TEST_F(GdiTextTest, EmojiBeyondTheBmpShowFromAFontThatHasThem) {
  root_.wm({"geometry", "+0+0"});
  // U+0378 is unassigned: no font has it, so it shows the missing glyph.
  const Mask missing = label_ink("\u0378");
  ASSERT_EQ(clusters(missing).size(), 1u);
  for (const char* text : {"🍅", "💛", "🚫", "📌", "🚀", "✅"}) {
    Mask shown = label_ink(text);
    EXPECT_EQ(clusters(shown).size(), 1u) << text;
    EXPECT_FALSE(shown.width == missing.width &&
                 shown.height == missing.height && shown.ink == missing.ink)
        << text;
  }
  const struct {
    const char* emoji;
    const char* text;
  } placed[] = {{"📌", "📌 فوق"}, {"🚀", "🚀 افتح الكل"}};
  for (const auto& c : placed) {
    std::vector<int> alone = clusters(label_ink(c.emoji));
    std::vector<int> line = clusters(label_ink(c.text));
    ASSERT_EQ(alone.size(), 1u) << c.text;
    ASSERT_GT(line.size(), 1u) << c.text;
    EXPECT_LE(std::abs(line.back() - alone[0]), 1) << c.text;
  }
}

}  // namespace
