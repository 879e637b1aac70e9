#!/usr/bin/env python3
"""Writes src/helpers/text/decimal_digits.cpp: the zero of every run of
decimal digits (general category Nd) in Debian's unicode-data
(/usr/share/unicode/UnicodeData.txt), for helpers::decimal_digit.

  python3 scripts/gen/decimal_digits.py > src/helpers/text/decimal_digits.cpp
  python3 scripts/gen/decimal_digits.py --check src/helpers/text/decimal_digits.cpp
"""
import sys

import generated

DATA = "/usr/share/unicode/UnicodeData.txt"

HEAD = """\
// GENERATED FILE by scripts/gen/decimal_digits.py from UnicodeData.txt
// (Unicode %s, Debian's unicode-data). Do not edit by hand.
#include <algorithm>
#include <array>

#include "helpers/text/text.h"

namespace helpers {
namespace {

// The zero of every run of decimal digits (general category Nd). Each run
// holds the digits 0 to 9 at consecutive code points, so a digit's value
// is its distance from the nearest zero below it.
constexpr std::array<long, %d> kDigitZeros = {
"""

TAIL = """\
};

static_assert(std::is_sorted(kDigitZeros.begin(), kDigitZeros.end()));

}  // namespace

int decimal_digit(long cp) {
  auto after = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), cp);
  if (after == kDigitZeros.begin()) return -1;
  long offset = cp - *(after - 1);
  return offset < 10 ? static_cast<int>(offset) : -1;
}

}  // namespace helpers
"""


def unicode_version():
    with open("/usr/share/unicode/ReadMe.txt", encoding="utf-8") as f:
        for line in f:
            if "Version" in line and "Unicode" in line:
                words = line.replace(",", " ").split()
                for w in words:
                    if w[:1].isdigit():
                        return w.rstrip(".")
    return "?"


def digit_zeros():
    digits = {}
    with open(DATA, encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            if fields[2] == "Nd":
                digits[int(fields[0], 16)] = int(fields[6])
    zeros = sorted(cp for cp, value in digits.items() if value == 0)
    # The lookup counts on every digit standing in a run of ten from a zero.
    for zero in zeros:
        for value in range(10):
            if digits.get(zero + value) != value:
                sys.exit("U+%04X does not start a run of ten digits" % zero)
    if len(digits) != 10 * len(zeros):
        sys.exit("some decimal digit stands outside a run from its zero")
    return zeros


def source():
    zeros = digit_zeros()
    rows = ""
    for i in range(0, len(zeros), 8):
        # In columns, as clang-format lays the list out.
        cells = ["%-8s" % ("0x%04X," % z) for z in zeros[i:i + 8]]
        rows += ("    " + " ".join(cells)).rstrip() + "\n"
    return HEAD % (unicode_version(), len(zeros)) + rows + TAIL


if __name__ == "__main__":
    sys.exit(generated.main(sys.argv, source, "scripts/gen/decimal_digits.py",
                            __doc__))
