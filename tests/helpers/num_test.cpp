#include "helpers/text/num.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Case {
  std::string text;
  std::optional<double> expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::optional<double> got = helpers::parse_number(c.text);
    EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    if (got && c.expected && *c.expected == 0.0) {
      EXPECT_EQ(std::signbit(*got), std::signbit(*c.expected)) << c.text;
    }
  }
}

TEST(ParseNumberTest, PlainNumbers) {
  expect_cases({
      {"0", 0.0},
      {"42", 42.0},
      {"-3e2", -300.0},
      {"2.5E-1", 0.25},
      {"1e+3", 1000.0},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"-0", -0.0},
      {"007", 7.0},
      {"0.1", 0.1},
      {"1e-999", 0.0},
      {"-1e-999", -0.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
  });
}

TEST(ParseNumberTest, CommasAndWhiteSpaceAreDropped) {
  expect_cases({
      {"1,5", 15.0},
      {"1,000", 1000.0},
      {"1,000,000.25", 1000000.25},
      {",5,", 5.0},
      {" 2.5 ", 2.5},
      {"\t\r\n7\v\f", 7.0},
      {"\u00a0"
       "8\u00a0",
       8.0},
      {"\u2000\u200a9\u202f\u205f\u3000", 9.0},
      {"\u1680"
       "1\u2028\u2029\u0085",
       1.0},
  });
}

TEST(ParseNumberTest, DigitsOfEveryScript) {
  expect_cases({
      {"١٢", 12.0},       // Arabic-Indic
      {"۱۲", 12.0},       // extended Arabic-Indic (Persian)
      {"٠٩", 9.0},        // first and last of the run
      {"१२३", 123.0},     // Devanagari
      {"１２.５", 12.5},  // fullwidth
      {"𝟏𝟗", 19.0},       // mathematical bold, outside the BMP
      {"٣e٢", 300.0},     // exponent digits too
      {"١,٥٠٠", 1500.0},  // ASCII comma between Arabic digits
      {"1٢", 12.0},       // mixed scripts
      {"\u00a0١٢\u00a0", 12.0},
  });
}

TEST(ParseNumberTest, UnusableTextGivesNothing) {
  expect_cases({
      {"", std::nullopt},
      {"   ", std::nullopt},
      {",,,", std::nullopt},
      {"abc", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1 2", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"e5", std::nullopt},
      {".e1", std::nullopt},
      {"1x", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-Infinity", std::nullopt},
      {"0x10", std::nullopt},
      {"1_000", std::nullopt},
      {"1e999", std::nullopt},  // no finite value
      {"1٫5", std::nullopt},    // Arabic decimal separator
      {"1٬000", std::nullopt},  // Arabic thousands separator
      {"\u2212"
       "1",
       std::nullopt},            // minus sign is not ASCII '-'
      {"٪", std::nullopt},       // U+066A: just past the Arabic digits
      {"\u065f", std::nullopt},  // just before them
      {"²", std::nullopt},       // a digit, but not a decimal one
      {"Ⅻ", std::nullopt},       // a number, but not a decimal digit
      {"\u200b"
       "1",
       std::nullopt},  // zero-width space is not white space
  });
}

TEST(ParseNumberTest, InvalidUtf8GivesNothing) {
  expect_cases({
      {"\xff"
       "5",
       std::nullopt},
      {"5\x80", std::nullopt},
      {"5\xd9", std::nullopt},             // cut-off sequence
      {"\xc0\xb1", std::nullopt},          // overlong '1'
      {"\xe0\x80\xb1", std::nullopt},      // overlong '1'
      {"\xed\xa0\x80", std::nullopt},      // surrogate
      {"\xf4\x90\x80\x80", std::nullopt},  // past U+10FFFF
      {"\xd9\xa1\xd9", std::nullopt},      // '١' then a cut-off byte
  });
}

struct FakeVar {
  std::string text;
  bool fails = false;
  std::string get() const {
    if (fails) throw std::runtime_error("widget is gone");
    return text;
  }
};

TEST(NumTest, ReadsTheVariableOrGivesTheDefault) {
  EXPECT_EQ(helpers::num(FakeVar{"1,250"}), 1250.0);
  EXPECT_EQ(helpers::num(FakeVar{" ٤٢ "}, 25.0), 42.0);
  EXPECT_EQ(helpers::num(FakeVar{""}, 25.0), 25.0);
  EXPECT_EQ(helpers::num(FakeVar{"abc"}, 25.0), 25.0);
  EXPECT_EQ(helpers::num(FakeVar{"abc"}), 0.0);
  EXPECT_EQ(helpers::num(FakeVar{"12", true}, 25.0), 25.0);
  EXPECT_EQ(helpers::num(FakeVar{"12", true}), 0.0);
}

}  // namespace
