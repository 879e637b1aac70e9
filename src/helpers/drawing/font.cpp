#include "helpers/drawing/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/data_dir.h"
#include "platform/fonts.h"
#include "platform/read_file.h"
#include "platform/utf8_path.h"

namespace helpers {

// One FreeType library per face: faces of different fonts can then be
// used on different threads at once.
struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string bytes;  // the font file, which FreeType reads in place
  std::filesystem::path file;
  int size = 0;
  bool is_default = false;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

// Larger than any real TrueType font the programs would load.
constexpr std::uintmax_t kMaxFontBytes = 64u << 20;

struct Candidate {
  const char* family;
  const char* file;
};
constexpr Candidate kBold[] = {{"Tahoma", "tahomabd.ttf"},
                               {"Arial", "arialbd.ttf"}};
constexpr Candidate kRegular[] = {{"Tahoma", "tahoma.ttf"},
                                  {"Arial", "arial.ttf"}};

std::mutex g_dir_mutex;
std::filesystem::path g_dir;  // the test folder, or empty

std::filesystem::path dir_override() {
  std::lock_guard lock(g_dir_mutex);
  return g_dir;
}

std::optional<std::filesystem::path> locate(const Candidate& c, bool bold) {
  std::filesystem::path dir = dir_override();
  if (dir.empty()) return platform::installed_font(c.family, bold, c.file);
  std::error_code ec;
  std::filesystem::path p = dir / c.file;
  if (std::filesystem::is_regular_file(p, ec)) return p;
  return std::nullopt;
}

std::filesystem::path default_font_file() {
  const std::filesystem::path font =
      std::filesystem::path("fonts") / "DejaVuSans.ttf";
  return platform::find_data_dir(font) / font;
}

[[noreturn]] void fail(const std::filesystem::path& file, const char* what) {
  throw FontError("cannot load font " + platform::utf8(file) + ": " + what);
}

int pixels(FT_Pos pos_26_6) { return static_cast<int>((pos_26_6 + 32) >> 6); }

}  // namespace

Font load_font(const std::filesystem::path& file, int size, bool is_default) {
  if (size < 1 || size > 2048) fail(file, "size out of range");
  auto face = std::make_shared<Font::Face>();
  face->file = file;
  face->size = size;
  face->is_default = is_default;
  std::error_code ec;
  std::uintmax_t n = std::filesystem::file_size(file, ec);
  if (ec) fail(file, "not readable");
  if (n > kMaxFontBytes) fail(file, "too large");
  std::optional<std::string> bytes = platform::read_file(file);
  if (!bytes) fail(file, "read error");
  face->bytes = std::move(*bytes);
  if (FT_Init_FreeType(&face->library) != 0) fail(file, "no FreeType");
  if (FT_New_Memory_Face(
          face->library, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
          static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
    face->face = nullptr;
    fail(file, "not a usable font");
  }
  if (!FT_IS_SCALABLE(face->face) ||
      FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(size)) != 0) {
    fail(file, "not a scalable font");
  }
  Font f;
  f.face_ = std::move(face);
  return f;
}

Font default_font(int size) {
  return load_font(default_font_file(), size, true);
}

Font font(int size, bool bold) {
  for (const Candidate& c : bold ? kBold : kRegular) {
    if (std::optional<std::filesystem::path> p = locate(c, bold)) {
      return load_font(*p, size);
    }
  }
  return default_font(size);
}

void set_font_dir(const std::filesystem::path& dir) {
  std::lock_guard lock(g_dir_mutex);
  g_dir = dir;
}

const std::filesystem::path& Font::file() const { return face_->file; }
int Font::size() const { return face_->size; }
bool Font::is_default() const { return face_->is_default; }

std::string Font::family() const {
  const char* s = face_->face->family_name;
  return s != nullptr ? s : "";
}

std::string Font::style() const {
  const char* s = face_->face->style_name;
  return s != nullptr ? s : "";
}

int Font::ascent() const { return pixels(face_->face->size->metrics.ascender); }
int Font::descent() const {
  return -pixels(face_->face->size->metrics.descender);
}
int Font::line_height() const {
  return pixels(face_->face->size->metrics.height);
}

Glyph Font::glyph(char32_t cp) const {
  FT_Face f = face_->face;
  if (FT_Load_Char(f, cp, FT_LOAD_RENDER) != 0) {
    fail(face_->file, "glyph not rendered");
  }
  const FT_Bitmap& bm = f->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0 && bm.width > 0) {
    fail(face_->file, "unexpected glyph format");
  }
  Glyph g;
  g.left = f->glyph->bitmap_left;
  g.top = f->glyph->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.advance = f->glyph->advance.x;
  g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
  for (int y = 0; y < g.rows; ++y) {
    // A negative pitch stores the bottom row first.
    std::ptrdiff_t stride = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    std::ptrdiff_t row = bm.pitch < 0 ? g.rows - 1 - y : y;
    const unsigned char* src = bm.buffer + row * stride;
    std::copy(src, src + g.width,
              g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
  }
  return g;
}

}  // namespace helpers
