// Arabic prepared for images, font choice and text drawn into images,
// with stand-in fonts (DejaVu files copied under the Windows names) in a
// scratch fonts folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "helpers/drawing/drawing.h"
#include "helpers/drawing/font.h"
#include "helpers/drawing/arabic.h"
#include "platform/platform.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using helpers::Font;
using helpers::Image;
using helpers::Rgba;

// The DejaVu files the build copies beside the tests.
fs::path stand_in(const char* name) {
  return platform::executable_path().parent_path() / "test-fonts" / name;
}

TEST(ArTest, ShapesAndOrdersArabicForDrawing) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      // Digits keep their order at the left of a right-to-left line; the
      // letters take their joined forms (initial meem ... final alef) and
      // run right to left.
      {"مرحبا 123", "123 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
      // Lam and alef become one ligature, leaving no filler behind.
      {"لا", "\uFEFB"},
      // Lines are paragraphs of their own.
      {"سلام\nhi", "\uFEE1\uFEFC\uFEB3\nhi"},
      // Arabic digits alone are right-to-left text too: the minus between
      // them joins their run.
      {"١ - ٢", "٢ - ١"},
      // An override reorders what it holds and is itself not drawn.
      {"\u202Eabc", "cba"},
      // Text without right-to-left characters comes back as it was,
      // broken UTF-8 included.
      {"hello 123", "hello 123"},
      {"", ""},
      {"\xff abc", "\xff abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(helpers::ar(c.in), c.out) << c.in;
}

TEST(ArTest, BrokenUtf8BesideArabicBecomesReplacementCharacters) {
  std::string out = helpers::ar("\xd9 ب");
  EXPECT_NE(out.find("\uFFFD"), std::string::npos);
  EXPECT_NE(out.find("\uFE8F"), std::string::npos);  // isolated beh
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override { helpers::set_font_dir(dir_.path()); }
  void TearDown() override { helpers::set_font_dir({}); }
  void add(const char* source, const char* as) {
    fs::copy_file(stand_in(source), dir_.path() / as);
  }
  qvtest::TempDir dir_;
};

TEST_F(FontTest, TakesTheFirstCandidateThatExists) {
  const struct {
    std::vector<std::pair<const char*, const char*>> files;
    bool bold;
    std::optional<const char*> file;  // nullopt: the default font
    const char* family;
    const char* style;
  } cases[] = {
      // Tahoma comes first.
      {{{"DejaVuSerif-Bold.ttf", "tahomabd.ttf"},
        {"DejaVuSans-Bold.ttf", "arialbd.ttf"}},
       true,
       "tahomabd.ttf",
       "DejaVu Serif",
       "Bold"},
      // Without Tahoma Bold, Arial Bold.
      {{{"DejaVuSans-Bold.ttf", "arialbd.ttf"}},
       true,
       "arialbd.ttf",
       "DejaVu Sans",
       "Bold"},
      {{{"DejaVuSerif.ttf", "arial.ttf"}},
       false,
       "arial.ttf",
       "DejaVu Serif",
       "Book"},
      // Regular files never serve bold text, nor bold files regular.
      {{{"DejaVuSerif.ttf", "arial.ttf"}},
       true,
       std::nullopt,
       "DejaVu Sans",
       "Book"},
      {{{"DejaVuSans-Bold.ttf", "arialbd.ttf"}},
       false,
       std::nullopt,
       "DejaVu Sans",
       "Book"},
      {{}, true, std::nullopt, "DejaVu Sans", "Book"},
  };
  for (const auto& c : cases) {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      fs::remove(entry.path());
    }
    for (const auto& [source, as] : c.files) add(source, as);
    Font f = helpers::font(12, c.bold);
    SCOPED_TRACE(c.file.value_or("default"));
    EXPECT_EQ(f.size(), 12);
    EXPECT_EQ(f.family(), c.family);
    EXPECT_EQ(f.style(), c.style);
    EXPECT_EQ(f.is_default(), !c.file.has_value());
    if (c.file) {
      EXPECT_EQ(f.file(), dir_.path() / *c.file);
    }
  }
}

TEST_F(FontTest, ADamagedFontRaisesInsteadOfMovingOn) {
  qvtest::write_file(dir_.path() / "tahomabd.ttf", "not a font at all");
  add("DejaVuSans-Bold.ttf", "arialbd.ttf");
  EXPECT_THROW(helpers::font(12, true), helpers::FontError);
  // A truncated font fails too.
  std::string good = *qvtest::read_file(stand_in("DejaVuSans-Bold.ttf"));
  qvtest::write_file(dir_.path() / "tahomabd.ttf", good.substr(0, 200));
  EXPECT_THROW(helpers::font(12, true), helpers::FontError);
}

TEST_F(FontTest, SizesOutsideTheRangeRaise) {
  EXPECT_THROW(helpers::font(0), helpers::FontError);
  EXPECT_THROW(helpers::default_font(100000), helpers::FontError);
}

// The columns that hold ink (any pixel not white).
std::vector<int> ink_columns(const Image& img) {
  std::vector<int> cols;
  for (int x = 0; x < img.width(); ++x) {
    for (int y = 0; y < img.height(); ++y) {
      if (img.pixel(x, y) != Rgba{255, 255, 255, 255}) {
        cols.push_back(x);
        break;
      }
    }
  }
  return cols;
}

TEST(DrawTextTest, ArabicDrawsRightOfItsDigits) {
  Font f = helpers::default_font(32);
  const Rgba white{255, 255, 255, 255};
  const Rgba black{0, 0, 0, 255};
  Image line(320, 60, white);
  helpers::draw_text(line, 10, 5, helpers::ar("مرحبا 123"), f, black);
  Image digits(320, 60, white);
  helpers::draw_text(digits, 10, 5, "123", f, black);

  std::vector<int> all = ink_columns(line);
  std::vector<int> digit_cols = ink_columns(digits);
  ASSERT_FALSE(all.empty());
  ASSERT_FALSE(digit_cols.empty());
  // The digits are drawn first, at the left, exactly as alone...
  for (int x = digit_cols.front(); x <= digit_cols.back(); ++x) {
    for (int y = 0; y < line.height(); ++y) {
      ASSERT_EQ(line.pixel(x, y), digits.pixel(x, y)) << x << "," << y;
    }
  }
  // ...and the letters lie right of them, the first letter (initial
  // meem) rightmost, with the blank between.
  EXPECT_GT(all.back(), digit_cols.back() + 20);
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [&](int x) {
                            return x > digit_cols.back() &&
                                   x < digit_cols.back() + 4;
                          }),
            0);
  Image meem(320, 60, white);
  helpers::draw_text(meem, 0, 5, "\uFEE3", f, black);
  std::vector<int> meem_cols = ink_columns(meem);
  ASSERT_FALSE(meem_cols.empty());
  int meem_width = meem_cols.back() - meem_cols.front();
  // The rightmost ink is the meem's: its width of ink ends the line.
  for (int x = all.back() - meem_width; x <= all.back(); ++x) {
    EXPECT_TRUE(std::binary_search(all.begin(), all.end(), x)) << x;
  }
}

TEST(DrawTextTest, BlendsOverTransparencyAndCutsOffAtTheEdges) {
  Font f = helpers::default_font(24);
  Image img(40, 30);  // transparent
  // Mostly outside: nothing may be written outside the raster.
  helpers::draw_text(img, -30, -10, "WWWW\nWWWW", f, {200, 10, 10, 255});
  helpers::draw_text(img, 30, 20, "WWWW", f, {200, 10, 10, 255});
  int solid = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      Rgba p = img.pixel(x, y);
      if (p.a == 255) {
        ++solid;
        // Over transparency the colour stays itself, not darkened.
        EXPECT_EQ(p, (Rgba{200, 10, 10, 255}));
      }
    }
  }
  EXPECT_GT(solid, 0);
}

TEST(DrawTextTest, ImagesSaveAsPng) {
  Image img(7, 3, {1, 2, 3, 255});
  qvtest::TempDir dir;
  fs::path file = dir.path() / "out.png";
  qvtest::write_file(file, "old");
  img.save_png(file);
  std::string png = *qvtest::read_file(file);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x07\0\0\0\x03", 8));
  EXPECT_THROW(Image(0, 5), std::invalid_argument);
  EXPECT_THROW(Image(5, 20000), std::invalid_argument);
  EXPECT_THROW(img.pixel(7, 0), std::out_of_range);
}

}  // namespace
