// Decimal digits of every script by their value, from the generated
// table: the first and last run, runs of the latest Unicode, and the code
// points around a run that are no digits.
#include <gtest/gtest.h>

#include "helpers/text/text.h"

namespace {

TEST(DecimalDigit, EveryScriptsDigitsByValue) {
  const struct {
    long cp;
    int value;
  } cases[] = {
      {'0', 0},     {'9', 9},      {'/', -1},    {':', -1},
      {0x0660, 0},  {0x0669, 9},   {0x066A, -1},  // Arabic-Indic
      {0x06F4, 4},                                // Extended Arabic-Indic
      {0x00B2, -1},                               // superscript two: No
      {0xFF10, 0},  {0x1D7CE, 0},  {0x1D7FF, 9},  // fullwidth, mathematical
      {0x11F59, 9}, {0x1E4F5, 5},                 // Kawi, Nag Mundari
      {0x1FBF9, 9}, {0x1FBFA, -1}, {-1, -1},     {0x10FFFF, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(helpers::decimal_digit(c.cp), c.value) << std::hex << c.cp;
  }
}

}  // namespace
