// The forgiving number reader used for every number a user types.
#ifndef QV_HELPERS_TEXT_NUM_H_
#define QV_HELPERS_TEXT_NUM_H_

#include <optional>
#include <string>
#include <string_view>

namespace helpers {

// Parses `text` as a decimal number after dropping every ASCII comma and
// trimming white space: optional sign, digits with an optional ".",
// optional exponent. Decimal digits of any script (Unicode category Nd)
// count as digits. Gives nullopt for empty or unusable text.
std::optional<double> parse_number(std::string_view text);

// Reads `var` (anything with a get() that gives text) and parses it; gives
// `def` when reading throws or the text is unusable. Never throws.
template <class Var>
double num(const Var& var, double def = 0.0) {
  try {
    std::string text = var.get();
    return parse_number(text).value_or(def);
  } catch (...) {
    return def;
  }
}

}  // namespace helpers

#endif  // QV_HELPERS_TEXT_NUM_H_
