// The Windows fonts folder follows WINDIR, with the usual folder when the
// variable is missing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/fonts.h"
#include "platform/platform.h"
#include "support/test_env.h"

namespace {

TEST(FontDirTest, IsFontsInWindirOrInCWindows) {
  const struct {
    std::optional<std::string> windir;
    const char* dir;
  } cases[] = {
      {"D:\\Win", "D:\\Win\\Fonts"},
      {"C:\\Windows", "C:\\Windows\\Fonts"},
      {std::nullopt, "C:\\Windows\\Fonts"},
      {"", "C:\\Windows\\Fonts"},
  };
  for (const auto& c : cases) {
    qvtest::ScopedEnv windir("WINDIR", c.windir);
    EXPECT_EQ(qvtest::utf8(platform::font_dir()), c.dir)
        << c.windir.value_or("(not set)");
  }
}

TEST(FontDirTest, FindsAFontFileThere) {
  qvtest::TempDir windir;
  std::filesystem::create_directories(windir.path() / "Fonts");
  qvtest::write_file(windir.path() / "Fonts" / "tahoma.ttf", "font");
  qvtest::ScopedEnv env("WINDIR", qvtest::utf8(windir.path()));
  auto found = platform::installed_font("Tahoma", false, "tahoma.ttf");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, windir.path() / "Fonts" / "tahoma.ttf");
  EXPECT_FALSE(platform::installed_font("Arial", false, "arial.ttf"));
}

}  // namespace
