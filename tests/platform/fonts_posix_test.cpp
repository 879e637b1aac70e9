// fontconfig answers for exactly the family asked, never a substitute.
#include <gtest/gtest.h>

#include "platform/fonts.h"

namespace {

TEST(InstalledFontTest, FindsTheFamilyInTheWeightAsked) {
  // fonts-dejavu-core is installed with the build's packages.
  auto regular = platform::installed_font("DejaVu Sans", false, "x.ttf");
  auto bold = platform::installed_font("DejaVu Sans", true, "x.ttf");
  ASSERT_TRUE(regular.has_value());
  ASSERT_TRUE(bold.has_value());
  EXPECT_EQ(regular->filename(), "DejaVuSans.ttf");
  EXPECT_EQ(bold->filename(), "DejaVuSans-Bold.ttf");
  EXPECT_TRUE(platform::font_dir().empty());
}

TEST(InstalledFontTest, GivesNoSubstituteForAMissingFamily) {
  EXPECT_FALSE(platform::installed_font("Qorvane No Such Family", false, "")
                   .has_value());
  // Where Arial is missing, fontconfig would offer Liberation Sans or
  // DejaVu Sans in its place.
  for (bool bold : {false, true}) {
    if (auto arial = platform::installed_font("Arial", bold, "arial.ttf")) {
      std::string name = arial->filename().string();
      EXPECT_EQ(name.find("Liberation"), std::string::npos) << name;
      EXPECT_EQ(name.find("DejaVu"), std::string::npos) << name;
    }
  }
}

}  // namespace
