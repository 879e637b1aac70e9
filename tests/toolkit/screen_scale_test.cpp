// Sizes at 96 DPI for the screen: the process's factor and tk::px.
#include "toolkit/screen_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/tk_fixture.h"

namespace {

class PixelScaleTest : public ::testing::Test {
 protected:
  void TearDown() override { tk::set_pixel_scale(1.0); }
};

TEST_F(PixelScaleTest, SizesAndListsGrowByTheFactorRounded) {
  tk::set_pixel_scale(1.5);
  const struct {
    int at_96;
    int want;
  } cases[] = {{0, 0}, {1, 2}, {5, 8}, {7, 11}, {24, 36}, {640, 960}, {-3, -5}};
  for (const auto& c : cases) EXPECT_EQ(tk::px(c.at_96), c.want) << c.at_96;

  tk::Value pad = tk::px({14, 7});
  ASSERT_EQ(pad.kind(), tk::Value::Kind::kList);
  ASSERT_EQ(pad.list().size(), 2u);
  EXPECT_EQ(pad.list()[0].as_int(), 21);
  EXPECT_EQ(pad.list()[1].as_int(), 11);
  EXPECT_EQ(tk::px({2, 4, 2, 0}).list().size(), 4u);
}

TEST_F(PixelScaleTest, AtOneEverySizeIsAsWritten) {
  tk::set_pixel_scale(1.0);
  for (int n : {0, 1, 7, 24, 1000}) EXPECT_EQ(tk::px(n), n);
  EXPECT_EQ(tk::px({6, 14}).list()[1].as_int(), 14);
}

TEST_F(PixelScaleTest, TheFactorStaysBetweenOneAndFour) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double given;
    double kept;
  } cases[] = {{1.25, 1.25}, {2.0, 2.0},  {0.5, 1.0},
               {0.0, 1.0},   {-2.0, 1.0}, {10.0, 4.0},
               {inf, 4.0},   {-inf, 1.0}, {std::nan(""), 1.0}};
  for (const auto& c : cases) {
    tk::set_pixel_scale(c.given);
    EXPECT_EQ(tk::pixel_scale(), c.kept) << c.given;
  }
}

TEST_F(PixelScaleTest, ANewRootSetsTheFactorOfItsScreen) {
  tk::set_pixel_scale(3.0);
  qvtest::destroy_root();
  tk::Widget root = tk::create_root({"ScaleProbe"});
  EXPECT_EQ(tk::pixel_scale(), tk::measure_pixel_scale(root));
  qvtest::destroy_root();
}

}  // namespace
