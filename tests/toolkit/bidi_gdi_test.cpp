// The GDI form of the display transform: each line cut into runs of one
// direction that never straddle a symbol, in visual order, right-to-left
// runs between RLMs and runs parted by LRMs, letters left in logical order
// for GDI to shape. The levels come from this system's bidirectional
// analysis (FriBidi here, Uniscribe on Windows), so the cases also check
// that both resolve these texts alike.
#include <gtest/gtest.h>

#include "platform/utf8.h"
#include "toolkit/bidi.h"

namespace {

using platform::utf8_decode;
using platform::utf8_encode;

// "|" parts pieces (an LRM), "<...>" is a right-to-left piece (RLMs).
std::string readable(const std::u32string& s) {
  std::u32string out;
  bool open = false;
  for (char32_t c : s) {
    if (c == 0x200E) {
      out.push_back(U'|');
    } else if (c == 0x200F) {
      out.push_back(open ? U'>' : U'<');
      open = !open;
    } else {
      out.push_back(c);
    }
  }
  return utf8_encode(out);
}

std::string gdi(const std::string& line) {
  return readable(tk::detail::gdi_order(utf8_decode(line)));
}

TEST(GdiOrder, PutsRunsWhereGdiShowsThemRight) {
  struct Case {
    const char* logical;
    const char* shown;
  } cases[] = {
      // A symbol of the line's start lands at its right end.
      {"▶ ابدأ", "ابدأ ▶"},
      {"➕ ملاحظة جديدة", "ملاحظة جديدة ➕"},
      {"📌 فوق", "فوق 📌"},
      {"👍🏽 تمام", "تمام 👍🏽"},
      // Final punctuation goes to the left end, brackets mirrored.
      {"راحة:", ":راحة"},
      {"شغل (دقيقة):", ":شغل (دقيقة)"},
      // A number after Arabic needs a mark, or GDI would draw it on the
      // Arabic's left; one mark is enough.
      {"جلسات النهارده: 0 🍅 (0 دقيقة تركيز)",
       "(دقيقة تركيز |0) 🍅 0 :جلسات النهارده"},
      {"© 2026 قورفان — كل الحقوق محفوظة", "قورفان — كل الحقوق محفوظة |2026 ©"},
      // Latin inside Arabic: the words swap places.
      {"افتح Chrome الآن", "الآن Chrome افتح"},
      // A left-to-right line is GDI's own way already.
      {"Qorvane قورفان", "Qorvane قورفان"},
      {"1 USD = 48.5000 EGP  —  أسعار", "1 USD = 48.5000 EGP  —  أسعار"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gdi(c.logical), c.shown) << c.logical;
  }
}

TEST(GdiOrder, KeepsEveryLetterInLogicalOrder) {
  // Letters are never shaped or reversed, only moved as whole pieces.
  EXPECT_EQ(gdi("قورفان 2026"), "2026 قورفان");
  EXPECT_EQ(tk::detail::gdi_order(U""), U"");
  EXPECT_EQ(gdi("plain text"), "plain text");
}

TEST(Utf8, RoundTripsAndReplacesInvalidBytes) {
  const std::string text = "a©ب€😀";
  EXPECT_EQ(utf8_encode(utf8_decode(text)), text);
  EXPECT_EQ(utf8_decode("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(utf8_decode("\xED\xA0\x80"), std::u32string(3, 0xFFFD));
  EXPECT_EQ(utf8_decode("\xF0\x9F"), (std::u32string{0xFFFD, 0xFFFD}));
}

}  // namespace
