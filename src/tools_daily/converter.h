// Converter: converts an amount between units of one of seven kinds of
// quantity (currencies, length, weight, area with the Egyptian land
// measures, volume, data size, temperature), recomputed on every change.
// Exchange rates come from the rates service at most once per page build,
// and not at all when the stored rates are from today; they are kept in
// rates.json in the data folder as {"date": "YYYY-MM-DD", "rates": {code:
// units per US dollar}}.
//
// Main thread only, except fetch_rates, which runs on a worker thread and
// touches nothing of the tool. The object is made once the Tk interpreter
// exists: the amount is a Tk variable. The download reaches the tool through
// run_bg (helpers/tasks/task_runner.h), anchored on the result label: a page
// closed first never hears of it, and neither does a tool object
// destroyed first.
//
// Failure: a failed or refused download shows one of two offline notes
// (stale rates in use when the held record is not empty) and keeps the
// held rates. A stored file that is not a usable record
// counts as no rates; it is copied aside (rates.json.bad, .bad.1, ...)
// before the first download replaces it. A failed save of rates.json
// throws out of the handler that saved (the toolkit reports it) after
// the new rates have been put to use; a line on the page says so until a
// later save works.
#ifndef QV_TOOLS_DAILY_CONVERTER_H_
#define QV_TOOLS_DAILY_CONVERTER_H_

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/store/json_store.h"
#include "helpers/tasks/task_runner.h"
#include "helpers/widgets/data_file.h"
#include "helpers/widgets/page_blocks.h"
#include "standalone/tool.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"
#include "tools_daily/tools_daily.h"

namespace tools_daily {

class Converter {
 public:
  static constexpr std::string_view name = "محول الوحدات والعملات";
  static constexpr std::string_view category = CAT;
  QV_TOOL_CLASS(Converter);

  static constexpr std::string_view FILE = "rates.json";
  // Appended to the rates service URL.
  static constexpr std::string_view LATEST_PATH = "/v6/latest/USD";
  static constexpr int TIMEOUT_MS = 10000;
  // The service's reply lists some 160 currencies in a few kilobytes.
  static constexpr std::size_t MAX_REPLY_BYTES = 256 * 1024;

  static constexpr std::string_view WAITING = "...";
  static constexpr std::string_view MISSING = "—";
  static constexpr std::string_view OFFLINE_STALE =
      "مفيش نت — بنستخدم آخر أسعار متسجلة";
  static constexpr std::string_view OFFLINE_EMPTY =
      "مفيش نت ومفيش أسعار متسجلة لسه";
  // Between a currency's code and its name in a currency label.
  static constexpr std::string_view SEP = " — ";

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

  static constexpr Unit LENGTH[] = {{"متر", 1},        {"سنتيمتر", 0.01},
                                    {"مليمتر", 0.001}, {"كيلومتر", 1000},
                                    {"بوصة", 0.0254},  {"قدم", 0.3048},
                                    {"ياردة", 0.9144}, {"ميل", 1609.344}};
  static constexpr Unit WEIGHT[] = {
      {"كيلو", 1},          {"جرام", 0.001},
      {"طن", 1000},         {"رطل (باوند)", 0.45359237},
      {"أوقية", 0.0283495}, {"قيراط ذهب", 0.0002}};
  static constexpr Unit AREA[] = {
      {"متر مربع", 1},       {"فدان", 4200.83}, {"قيراط (أرض)", 175.035},
      {"سهم", 7.293},        {"هكتار", 10000},  {"كيلومتر مربع", 1000000},
      {"قدم مربع", 0.092903}};
  static constexpr Unit VOLUME[] = {{"لتر", 1},
                                    {"مللي", 0.001},
                                    {"متر مكعب", 1000},
                                    {"جالون أمريكي", 3.78541}};
  static constexpr Unit DATA[] = {{"ميجابايت", 1},
                                  {"كيلوبايت", 0.0009765625},
                                  {"جيجابايت", 1024},
                                  {"تيرابايت", 1048576}};
  static constexpr Scale TEMPERATURE[] = {
      {"سيلزيوس", 'C'}, {"فهرنهايت", 'F'}, {"كلفن", 'K'}};

  // In the kind selector's order; each kind's units in its lists' order,
  // the base unit (factor 1) first.
  static constexpr std::array<Kind, 7> UNITS = {{
      {"العملات", Measure::currency, {}},
      {"الطول", Measure::factor, LENGTH},
      {"الوزن", Measure::factor, WEIGHT},
      {"المساحة", Measure::factor, AREA},
      {"الحجم", Measure::factor, VOLUME},
      {"البيانات", Measure::factor, DATA},
      {"الحرارة", Measure::temperature, {}},
  }};

  static constexpr std::array<Currency, 14> CURRENCIES = {{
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

  Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Builds the page, loads rates.json, shows the first kind and starts the
  // download when the stored rates are not from today.
  void build(const tk::Widget& parent);
  // The unit labels of the selected kind ("{code} — {name}" for
  // currencies).
  std::vector<std::string> labels() const;
  // Refills both unit lists for the selected kind, selects its default
  // pair and computes.
  void set_kind();
  // Exchanges the two units, then computes.
  void swap();
  // Shows the conversion of the amount (and, for currencies, the rate
  // note).
  void calc();
  // The conversion itself, apart from the page: `x` of the unit labelled
  // `from` as a number of the unit labelled `to`, both of `kind`.
  // Currencies are labelled "{code} — {name}" and converted through
  // `rate_map` (units per US dollar). nullopt when a label is not one of
  // the kind's, a rate is missing or the first is zero, or the result or
  // the rate between the two is not finite.
  static std::optional<double> convert(double x, const Kind& kind,
                                       const std::string& from,
                                       const std::string& to,
                                       const helpers::Json& rate_map = {});
  // Worker thread: GETs `service` + LATEST_PATH (no User-Agent of the
  // tool's own, TIMEOUT_MS, MAX_REPLY_BYTES), trusting `ca_file` when
  // it is not empty, and gives the reply's `rates` member. Throws
  // std::runtime_error on any failure, a reply without usable rates
  // included (see usable_rates).
  static helpers::Json fetch_rates(const std::string& service,
                                   const std::filesystem::path& ca_file);
  // Main thread: what the download ended with. Rates become the held
  // record, dated today, are stored and shown; a failure shows an offline
  // note and changes nothing else.
  void got_rates(const helpers::Outcome<helpers::Json>& outcome);

  // Rates a download may bring: an object whose values are all positive
  // finite numbers, holding at least USD.
  static bool usable_rates(const helpers::Json& rates);
  // The record a stored value stands for: the value itself when it is an
  // object whose `rates` (if any) maps to numbers only and whose `date`
  // (if any) is text; nullopt for anything else.
  static std::optional<helpers::Json> readable(const helpers::Json& stored);
  // `y` with exactly four decimals and commas between groups of three
  // digits of its whole part; "-0.0000" comes out without its sign.
  static std::string grouped4(double y);
  // grouped4 without trailing zeros and, after them, a trailing point.
  static std::string format_value(double y);

  // The local calendar day as YYYY-MM-DD.
  static std::string local_today();

  // Seams, replaceable before build. `today` gives the local calendar
  // day that stored rates are compared with and new rates are dated
  // with; it is called on the main thread only. `service` is the rates
  // service URL, the setting's value (common::rates_url) unless replaced.
  std::function<std::string()> today = local_today;
  std::string service;

  // The held record: {} until rates were read or downloaded.
  helpers::Json rates = helpers::Json::object();
  tk::StringVar amount{"100"};
  tk::Combobox kind_sel;
  tk::Combobox from_sel;
  tk::Combobox to_sel;
  tk::Widget result;
  tk::Widget note;
  // rates.json, and the page's line when saving it failed.
  helpers::DataFile data_file;

 private:
  const Kind* selected_kind() const;
  bool has_rates() const;
  void show_result(const std::string& text);
  void load();
  void write();

  // Lives as long as the object: a download that ends after the object
  // is gone finds it expired.
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_CONVERTER_H_
