#include "helpers/text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
  double in;
  const char* out;
};

TEST(HumanTest, WritesEachRowOfTheTable) {
  const double k = 1024;
  const Case cases[] = {
      {0, "0.0 B"},
      {512, "512.0 B"},
      {1023, "1023.0 B"},
      {1024, "1.0 KB"},
      {1280, "1.2 KB"},  // 1.25 ties to the even digit
      {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},  // just under a step stays below it
      {1048576, "1.0 MB"},
      {3.5 * k * k * k, "3.5 GB"},
      {k * k * k * k * k, "1.0 PB"},
      {3 * k * k * k * k * k * k, "3072.0 PB"},
      {-5, "-5.0 B"},
      // Past the last unit the number only grows.
      {k * k * k * k * k * k, "1024.0 PB"},
      {std::pow(k, 7), "1048576.0 PB"},
      {1024 * 1.75, "1.8 KB"},  // 1.75 ties up to the even digit
      {0.05, "0.1 B"},          // 0.05 is a little above in binary
      {0.25, "0.2 B"},
  };
  for (const Case& c : cases) EXPECT_EQ(helpers::human(c.in), c.out) << c.in;
}

TEST(MoneyTest, WritesEachRowOfTheTable) {
  const Case cases[] = {
      {7, "7"},
      {1234, "1,234"},
      {1234.0, "1,234"},
      {1234.5, "1,234.5"},
      {1234.567, "1,234.57"},
      {1500.75, "1,500.75"},
      {0.5, "0.5"},
      {10.001, "10"},
      {1000000, "1,000,000"},
      {1234567.891, "1,234,567.89"},
      {-1234.5, "-1,234.5"},
      {2.675, "2.67"},  // below 2.675 in binary
      {999.999, "1,000"},
      {-0.5, "-0.5"},
      {123, "123"},
      {-123456, "-123,456"},
      {1e21, "1,000,000,000,000,000,000,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(helpers::money(c.in), c.out) << c.in;
}

TEST(FormatTest, NonFiniteNumbersDoNotFail) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(helpers::human(inf), "inf PB");
  EXPECT_EQ(helpers::money(inf), "inf");
  EXPECT_EQ(helpers::money(-inf), "-inf");
  EXPECT_EQ(helpers::money(nan), "nan");
  EXPECT_EQ(helpers::human(nan), "nan PB");
}

}  // namespace
