// The converter's rules without Tk: every kind's table through the labels
// the lists show, and how results are written.
#include "tools_daily/conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace conversion = tools_daily::conversion;
using conversion::Json;

// The conversion apart from the page: every kind's table, through the
// labels the lists show.
TEST(Conversion, TablesOfEveryKind) {
  const auto& kinds = conversion::UNITS;
  const Json map = Json::parse(
      R"({"USD": 1, "EGP": 48.5, "EUR": 0.8, "SAR": 0, "TRY": 1.7e308})");
  const auto cur = [](const char* code, const char* name) {
    return std::string(code) + " — " + name;
  };
  const struct {
    const char* what;
    const conversion::Kind& kind;
    std::string from, to;
    double x;
    std::optional<double> want;
  } cases[] = {
      {"metres to centimetres", kinds[1], "متر", "سنتيمتر", 2.5, 250},
      {"miles to kilometres", kinds[1], "ميل", "كيلومتر", 1, 1.609344},
      {"tonnes to kilos", kinds[2], "طن", "كيلو", 3, 3000},
      {"feddan to square metres", kinds[3], "فدان", "متر مربع", 1, 4200.83},
      {"gallons to litres", kinds[4], "جالون أمريكي", "لتر", 1, 3.78541},
      {"terabytes to gigabytes", kinds[5], "تيرابايت", "جيجابايت", 1, 1024},
      {"Celsius to Fahrenheit", kinds[6], "سيلزيوس", "فهرنهايت", 100, 212},
      {"Kelvin to Celsius", kinds[6], "كلفن", "سيلزيوس", 0, -273.15},
      {"dollars to pounds", kinds[0], cur("USD", "دولار أمريكي"),
       cur("EGP", "جنيه مصري"), 2, 97},
      {"euros to dollars", kinds[0], cur("EUR", "يورو"),
       cur("USD", "دولار أمريكي"), 4, 5},
      {"a unit of another kind", kinds[1], "كيلو", "متر", 1, std::nullopt},
      {"an unknown scale", kinds[6], "سيلزيوس", "رانكين", 1, std::nullopt},
      {"a label without its code", kinds[0], "USD", cur("EGP", "جنيه مصري"), 1,
       std::nullopt},
      {"a currency without a rate", kinds[0], cur("MAD", "درهم مغربي"),
       cur("EGP", "جنيه مصري"), 1, std::nullopt},
      {"a zero rate to divide by", kinds[0], cur("SAR", "ريال سعودي"),
       cur("EGP", "جنيه مصري"), 1, std::nullopt},
      {"a result past the largest number", kinds[5], "تيرابايت", "ميجابايت",
       1e303, std::nullopt},
      {"a rate past the largest number", kinds[0], cur("EUR", "يورو"),
       cur("TRY", "ليرة تركي"), 1, std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<double> got =
        conversion::convert(c.x, c.kind, c.from, c.to, map);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (c.want) {
      EXPECT_DOUBLE_EQ(*got, *c.want) << c.what;
    }
  }
}

TEST(Conversion, ResultsKeepFourDecimalsAndGroupTheirDigits) {
  const struct {
    double y;
    const char *grouped, *shown;
  } cases[] = {
      {0, "0.0000", "0"},
      {1234567.891, "1,234,567.8910", "1,234,567.891"},
      {-1000, "-1,000.0000", "-1,000"},
      {-0.00001, "0.0000", "0"},
      {0.5, "0.5000", "0.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(conversion::grouped4(c.y), c.grouped) << c.y;
    EXPECT_EQ(conversion::format_value(c.y), c.shown) << c.y;
  }
}

TEST(Conversion, EachKindLabelsItsUnitsInTableOrder) {
  const auto& kinds = conversion::UNITS;
  EXPECT_EQ(conversion::labels(kinds[6]),
            (std::vector<std::string>{"سيلزيوس", "فهرنهايت", "كلفن"}));
  const std::vector<std::string> currencies = conversion::labels(kinds[0]);
  ASSERT_EQ(currencies.size(), 14u);
  EXPECT_EQ(currencies[0], "EGP — جنيه مصري");
  EXPECT_EQ(currencies[13], "MAD — درهم مغربي");
}

TEST(Conversion, OnlyPositiveFiniteRatesWithTheDollarAreUsable) {
  const struct {
    const char* rates;
    bool usable;
  } cases[] = {
      {R"({"USD": 1, "EGP": 48.5})", true},
      {R"({"EGP": 48.5})", false},
      {R"({"USD": 1, "EGP": 0})", false},
      {R"({"USD": 1, "EGP": -2})", false},
      {R"({"USD": 1, "EGP": "48"})", false},
      {R"([1, 2])", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(conversion::usable_rates(Json::parse(c.rates)), c.usable)
        << c.rates;
  }
}

}  // namespace
