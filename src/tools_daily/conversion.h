// The converter's rules, apart from its page: the kinds of quantity and
// their units, the currencies, converting an amount between two units of
// one kind (currencies through a map of rates per US dollar), how a
// result is written, and which rates are fit to use or to keep.
//
// Tables are constant; functions are pure. Any thread; nothing throws
// except std::bad_alloc. A label or rate that does not fit gives nullopt
// or false, never an exception.
#ifndef QV_TOOLS_DAILY_CONVERSION_H_
#define QV_TOOLS_DAILY_CONVERSION_H_

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools_daily::conversion {

using Json = nlohmann::ordered_json;

// Between a currency's code and its name in a currency label.
inline constexpr std::string_view SEP = " — ";

struct Unit {
  std::string_view label;
  double factor;  // how many of the kind's base unit make one of this
};
struct Scale {
  std::string_view label;
  char code;  // 'C', 'F' or 'K'
};
enum class Measure { currency, factor, temperature };
struct Kind {
  std::string_view label;
  Measure measure;
  std::span<const Unit> units;  // factor kinds only
};
struct Currency {
  std::string_view code;
  std::string_view name;
};

inline constexpr Unit LENGTH[] = {
    {"متر", 1},       {"سنتيمتر", 0.01}, {"مليمتر", 0.001}, {"كيلومتر", 1000},
    {"بوصة", 0.0254}, {"قدم", 0.3048},   {"ياردة", 0.9144}, {"ميل", 1609.344}};
inline constexpr Unit WEIGHT[] = {
    {"كيلو", 1},          {"جرام", 0.001},
    {"طن", 1000},         {"رطل (باوند)", 0.45359237},
    {"أوقية", 0.0283495}, {"قيراط ذهب", 0.0002}};
inline constexpr Unit AREA[] = {
    {"متر مربع", 1},       {"فدان", 4200.83}, {"قيراط (أرض)", 175.035},
    {"سهم", 7.293},        {"هكتار", 10000},  {"كيلومتر مربع", 1000000},
    {"قدم مربع", 0.092903}};
inline constexpr Unit VOLUME[] = {
    {"لتر", 1}, {"مللي", 0.001}, {"متر مكعب", 1000}, {"جالون أمريكي", 3.78541}};
inline constexpr Unit DATA[] = {{"ميجابايت", 1},
                                {"كيلوبايت", 0.0009765625},
                                {"جيجابايت", 1024},
                                {"تيرابايت", 1048576}};
inline constexpr Scale TEMPERATURE[] = {
    {"سيلزيوس", 'C'}, {"فهرنهايت", 'F'}, {"كلفن", 'K'}};

// In the kind selector's order; each kind's units in its lists' order,
// the base unit (factor 1) first.
inline constexpr std::array<Kind, 7> UNITS = {{
    {"العملات", Measure::currency, {}},
    {"الطول", Measure::factor, LENGTH},
    {"الوزن", Measure::factor, WEIGHT},
    {"المساحة", Measure::factor, AREA},
    {"الحجم", Measure::factor, VOLUME},
    {"البيانات", Measure::factor, DATA},
    {"الحرارة", Measure::temperature, {}},
}};

inline constexpr std::array<Currency, 14> CURRENCIES = {{
    {"EGP", "جنيه مصري"},
    {"USD", "دولار أمريكي"},
    {"EUR", "يورو"},
    {"SAR", "ريال سعودي"},
    {"AED", "درهم إماراتي"},
    {"KWD", "دينار كويتي"},
    {"QAR", "ريال قطري"},
    {"OMR", "ريال عماني"},
    {"BHD", "دينار بحريني"},
    {"JOD", "دينار أردني"},
    {"GBP", "جنيه إسترليني"},
    {"TRY", "ليرة تركي"},
    {"CNY", "يوان صيني"},
    {"MAD", "درهم مغربي"},
}};

// The unit labels of `kind`, in its table's order ("{code} — {name}" for
// currencies).
std::vector<std::string> labels(const Kind& kind);

// Two currencies by their labels ("{code} — {name}") and the rate between
// them in `rate_map` (units per US dollar): one `from` is `rate` of `to`.
struct CurrencyPair {
  std::string from_code, to_code, to_name;
  double from_rate, to_rate, rate;
};
// nullopt when a label has no separator, a rate is missing or not a
// number, the first is zero, or the rate between them is not finite.
std::optional<CurrencyPair> currency_pair(const Json& rate_map,
                                          const std::string& from,
                                          const std::string& to);

// `x` of the unit labelled `from` as a number of the unit labelled `to`,
// both of `kind`. Currencies are converted through `rate_map` (as
// currency_pair reads it). nullopt when a label is not one of the kind's,
// the currency pair has no rate, or the result is not finite.
std::optional<double> convert(double x, const Kind& kind,
                              const std::string& from, const std::string& to,
                              const Json& rate_map = {});

// Rates a download may bring: an object whose values are all positive
// finite numbers, holding at least USD.
bool usable_rates(const Json& rates);
// The record a stored value stands for: the value itself when it is an
// object whose `rates` (if any) maps to numbers only and whose `date` (if
// any) is text; nullopt for anything else.
std::optional<Json> readable(const Json& stored);

// `y` with exactly four decimals and commas between groups of three
// digits of its whole part; "-0.0000" comes out without its sign.
std::string grouped4(double y);
// grouped4 without trailing zeros and, after them, a trailing point.
std::string format_value(double y);

}  // namespace tools_daily::conversion

#endif  // QV_TOOLS_DAILY_CONVERSION_H_
