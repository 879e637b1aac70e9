// Text as Windows shows it. Tk draws and measures every string exactly as
// given (our Tk build, by glyph index), and the display transform hands it
// Arabic shaped and in visual order. So a right-to-left label must look
// like the same logical text drawn by GDI itself in a right-to-left
// paragraph (compared as the order of glyph clusters, which a piece at the
// wrong end changes); a string must show its glyphs in the order given;
// and `font measure` of any prefix must be where the rest of the string is
// drawn, which is what places a caret. Needs a font with Latin, Arabic and
// digits for "Segoe UI" and one with symbols and emoji (the Wine prefix of
// scripts/windows gives both; real Windows has them).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/tk_fixture.h"
#include "toolkit/bidi/display.h"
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

// The ink of the rows [top, bottom) of a `w` pixels wide image (all rows
// when bottom is -1), cropped to what is drawn.
Mask crop(const std::vector<std::uint32_t>& bgra, int w, int h, int top = 0,
          int bottom = -1) {
  auto bright = [&](int x, int y) {
    std::uint32_t p = bgra[static_cast<std::size_t>(y * w + x)];
    return ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) > 3 * 110;
  };
  if (bottom < 0 || bottom > h) bottom = h;
  int x0 = w, y0 = bottom, x1 = -1, y1 = -1;
  for (int y = top; y < bottom; ++y) {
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
// so a gap of another width does not count, but a cluster in another place
// does.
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
  Mask mask(int top = 0, int bottom = -1) const {
    GdiFlush();
    return crop(std::vector<std::uint32_t>(bits, bits + w * h), w, h, top,
                bottom);
  }
};

std::wstring utf16(const std::string& text) {
  std::wstring wide;
  for (char32_t cp : platform::utf8_decode(text)) {
    if (cp >= 0x10000) {
      wide.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(cp));
    }
  }
  return wide;
}

// The UI font at kPixels, selected into `dc` while it lives.
struct UiFont {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  explicit UiFont(HDC d)
      : dc(d),
        font(CreateFontW(-kPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                         L"Segoe UI")),
        old(SelectObject(d, font)) {}
  ~UiFont() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

// The glyphs of BMP text in the selected font, one per character.
std::vector<WORD> glyphs_of(HDC dc, const std::string& text) {
  std::wstring wide = utf16(text);
  std::vector<WORD> glyphs(wide.size());
  GetGlyphIndicesW(dc, wide.data(), static_cast<int>(wide.size()),
                   glyphs.data(), 0);
  return glyphs;
}

// `text` drawn white on black by GDI in one call: with its character
// calls, which shape and order it, in a right-to-left paragraph or a
// left-to-right one; or by glyph index, each character's glyph in the
// order given.
enum class Gdi { kRtl, kLtr, kAsGiven };
Mask gdi_drawn(const std::string& text, Gdi how) {
  Canvas c(1200, 3 * kPixels);
  UiFont font(c.dc);
  SetTextColor(c.dc, RGB(255, 255, 255));
  SetBkMode(c.dc, TRANSPARENT);
  if (how == Gdi::kAsGiven) {
    std::vector<WORD> glyphs = glyphs_of(c.dc, text);
    ExtTextOutW(c.dc, 20, kPixels / 2, ETO_GLYPH_INDEX, nullptr,
                reinterpret_cast<LPCWSTR>(glyphs.data()),
                static_cast<UINT>(glyphs.size()), nullptr);
  } else {
    std::wstring wide = utf16(text);
    ExtTextOutW(c.dc, 20, kPixels / 2, how == Gdi::kRtl ? ETO_RTLREADING : 0,
                nullptr, wide.data(), static_cast<UINT>(wide.size()), nullptr);
  }
  return c.mask();
}

// The advance of BMP text drawn by glyph index, as GDI computes it.
int gdi_advance(const std::string& text) {
  Canvas c(8, 8);
  UiFont font(c.dc);
  std::vector<WORD> glyphs = glyphs_of(c.dc, text);
  SIZE size{};
  GetTextExtentPointI(c.dc, glyphs.data(), static_cast<int>(glyphs.size()),
                      &size);
  return size.cx;
}

// The shown (shaped, visual) form of one logical line.
std::string shown(const std::string& logical) {
  return tk::detail::bidi_visual_line(logical);
}

// The code points of UTF-8 text as separate UTF-8 strings.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (char32_t cp : platform::utf8_decode(text)) {
    out.push_back(platform::utf8_encode(std::u32string(1, cp)));
  }
  return out;
}

class GdiTextTest : public qvtest::TkTest {
 protected:
  void TearDown() override {
    tk::set_display_transform(true);
    qvtest::TkTest::TearDown();
  }

  static tk::Value font() {
    return tk::Value(std::vector<tk::Value>{"Segoe UI", -kPixels});
  }

  // Tk's measure of `text` in the UI font.
  static int measure(const std::string& text) {
    return std::stoi(tk::call({"font", "measure", font(), text}));
  }

  // A screenshot of a packed window of the root, from which `mask` takes
  // ink; the window is destroyed afterwards.
  template <class Take>
  Mask shot(tk::Widget w, Take mask) {
    w.pack();
    settle();
    tk::call({"raise", root_.path()});
    settle();
    Sleep(200);
    settle();
    auto hwnd = reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(std::stoull(w.winfo("id"), nullptr, 16)));
    RECT r{};
    GetClientRect(hwnd, &r);
    Canvas c(r.right, r.bottom);
    HDC window = GetDC(hwnd);
    BitBlt(c.dc, 0, 0, r.right, r.bottom, window, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, window);
    w.destroy();
    return mask(c);
  }

  // What a label with `text` in the UI font shows on screen, as ink.
  Mask label_ink(const std::string& text) {
    auto label = tk::make(root_, "label",
                          {{"text", text},
                           {"font", font()},
                           {"foreground", "white"},
                           {"background", "black"},
                           {"padx", 10},
                           {"pady", 10}});
    return shot(label, [](const Canvas& c) { return c.mask(); });
  }

  // Rows of texts drawn on one canvas, each row given as pieces (left edge,
  // text); the ink of each row.
  std::vector<Mask> canvas_rows(
      const std::vector<std::vector<std::pair<int, std::string>>>& rows) {
    const int row_height = 2 * kPixels;
    auto canvas =
        tk::make(root_, "canvas",
                 {{"width", 1000},
                  {"height", row_height * static_cast<int>(rows.size())},
                  {"background", "black"},
                  {"highlightthickness", 0},
                  {"borderwidth", 0}});
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (const auto& [x, text] : rows[r]) {
        tk::call({canvas.path(), "create", "text", 20 + x,
                  static_cast<int>(r) * row_height + kPixels / 4, "-anchor",
                  "nw", "-text", text, "-font", font(), "-fill", "white"});
      }
    }
    std::vector<Mask> out;
    shot(canvas, [&](const Canvas& c) {
      for (std::size_t r = 0; r < rows.size(); ++r) {
        int top = static_cast<int>(r) * row_height;
        out.push_back(c.mask(top, top + row_height));
      }
      return Mask{};
    });
    return out;
  }
};

TEST_F(GdiTextTest, LabelsReadLikeRightToLeftParagraphs) {
  ASSERT_TRUE(tk::display_transform_enabled());
  const char* cases[] = {
      // Symbols beside Arabic, digits and brackets. (The session count
      // "…: 0 🍅 (0 …)" cannot be compared here: Wine's GDI draws the
      // emoji as boxes, and without it Wine reads that line the same in
      // either paragraph direction; see the emoji test.)
      "▶ ابدأ",
      "شغل (دقيقة):",
      "راحة:",
      "© 2026 قورفان — كل الحقوق محفوظة",
      "كل الحقوق محفوظة.",
      "لا توجد ملاحظات بعد.",  // lam-alef ligature
  };
  root_.wm({"geometry", "+0+0"});
  for (const char* text : cases) {
    Mask tk_shows = label_ink(text);
    Mask right = gdi_drawn(text, Gdi::kRtl);
    Mask wrong = gdi_drawn(text, Gdi::kLtr);
    // The case tells the orders apart at all.
    EXPECT_FALSE(same_order(wrong, right)) << text;
    EXPECT_TRUE(same_order(tk_shows, right)) << text;
  }
}

// Tk draws a string as given: each character's own glyph, left to right in
// the order given, none reordered or shaped again. GDI's character calls
// would read these shaped Arabic letters as right-to-left text and reverse
// them. Tk's measure is the glyphs' advance.
TEST_F(GdiTextTest, DrawsAndMeasuresTheStringAsGiven) {
  tk::set_display_transform(false);
  root_.wm({"geometry", "+0+0"});
  const std::string cases[] = {
      shown("كل الحقوق محفوظة"), shown("ملاحظة جديدة"), shown("سعر 48.5 EGP"),
      shown("لا إله"),  // lam-alef ligatures
  };
  for (const std::string& text : cases) {
    Mask tk_shows = label_ink(text);
    Mask as_given = gdi_drawn(text, Gdi::kAsGiven);
    EXPECT_FALSE(same_order(gdi_drawn(text, Gdi::kLtr), as_given)) << text;
    EXPECT_TRUE(same_order(tk_shows, as_given)) << text;
    EXPECT_EQ(tk_shows.width, as_given.width) << text;
    EXPECT_EQ(measure(text), gdi_advance(text)) << text;
  }
}

// Where `font measure` puts the end of a string's first characters is where
// the whole string, drawn at once, goes on with the rest: the rest drawn
// there makes the same picture, at every cut. A caret is placed by these
// measures. The last case crosses fonts (the emoji comes from another).
TEST_F(GdiTextTest, MeasureOfEveryPrefixIsWhereTheRestIsDrawn) {
  tk::set_display_transform(false);
  root_.wm({"geometry", "+0+0"});
  const std::string cases[] = {
      shown("كل الحقوق محفوظة"),
      shown("شغل (دقيقة): 25"),
      shown("📌 فوق الكل"),
  };
  for (const std::string& text : cases) {
    std::vector<std::string> chars = characters(text);
    std::vector<std::vector<std::pair<int, std::string>>> rows{{{0, text}}};
    std::string head;
    for (std::size_t k = 1; k < chars.size(); ++k) {
      head += chars[k - 1];
      rows.push_back({{0, head}, {measure(head), text.substr(head.size())}});
    }
    std::vector<Mask> ink = canvas_rows(rows);
    ASSERT_EQ(ink.size(), rows.size());
    ASSERT_GT(ink[0].width, 0) << text;
    for (std::size_t r = 1; r < ink.size(); ++r) {
      const Mask& whole = ink[0];
      const Mask& cut = ink[r];
      ASSERT_EQ(cut.width, whole.width) << text << " cut after " << r;
      ASSERT_EQ(cut.height, whole.height) << text << " cut after " << r;
      // Glyphs that touch blend where two calls meet; a shifted glyph
      // changes far more.
      std::size_t differ = 0, inked = 0;
      for (std::size_t i = 0; i < whole.ink.size(); ++i) {
        differ += whole.ink[i] != cut.ink[i];
        inked += whole.ink[i];
      }
      EXPECT_LE(differ * 100, inked) << text << " cut after " << r;
    }
  }
}

// A character the UI font lacks comes from a font that has it, even beyond
// the BMP (one character, not two missing glyphs, one per UTF-16 unit).
// Beside Arabic an emoji stands at the right end, where the text begins.
TEST_F(GdiTextTest, CharactersTheFontLacksComeFromAFontThatHasThem) {
  root_.wm({"geometry", "+0+0"});
  // U+0378 is unassigned: no font has it, so it shows the missing glyph.
  const Mask missing = label_ink("\u0378");
  ASSERT_EQ(clusters(missing).size(), 1u);
  // Emoji and symbols, which the Wine prefix's "Segoe UI" lacks and Symbola
  // has. (Its "Segoe UI" holds every Arabic letter and form the transform
  // gives, so Arabic needs no other font there.)
  for (const char* text : {"🍅", "💛", "🚫", "📌", "🚀", "✅"}) {
    Mask tk_shows = label_ink(text);
    EXPECT_EQ(clusters(tk_shows).size(), 1u) << text;
    EXPECT_FALSE(tk_shows.width == missing.width &&
                 tk_shows.height == missing.height &&
                 tk_shows.ink == missing.ink)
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
