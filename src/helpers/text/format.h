// Numbers written for people: sizes in units of 1024 and money amounts.
// Both use "." as the decimal point and ASCII "-" for negatives, round
// the exact binary value with ties to even (fixed-point formatting), and
// never fail on a number (infinities and NaN come out as "inf" and "nan").
//
// Pure functions: any thread.
#ifndef QV_HELPERS_TEXT_FORMAT_H_
#define QV_HELPERS_TEXT_FORMAT_H_

#include <string>

namespace helpers {

// A byte count with one decimal and its unit: "1.2 KB". A step is taken
// only at 1024 or more of the exact value, so 1048575 is "1024.0 KB";
// past "TB" everything stays in "PB" ("3072.0 PB").
std::string human(double n);

// An amount with commas between groups of three digits and at most two
// decimals, trailing zeros (and a bare point) removed: 1234.5 gives
// "1,234.5", 1234.0 and 10.001 give "1,234" and "10".
std::string money(double x);

}  // namespace helpers

#endif  // QV_HELPERS_TEXT_FORMAT_H_
