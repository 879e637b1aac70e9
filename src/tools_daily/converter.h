// Converter: converts an amount between units of one of seven kinds of
// quantity (currencies, length, weight, area with the Egyptian land
// measures, volume, data size, temperature), recomputed on every change.
// The tables and the arithmetic are conversion.h's; this is the page.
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
#include "tools_daily/conversion.h"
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
  Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Builds the page, loads rates.json, shows the first kind and starts the
  // download when the stored rates are not from today.
  void build(const tk::Widget& parent);
  // The unit labels of the selected kind, as conversion::labels gives
  // them.
  std::vector<std::string> labels() const;
  // Refills both unit lists for the selected kind, selects its default
  // pair and computes.
  void set_kind();
  // Exchanges the two units, then computes.
  void swap();
  // Shows the conversion of the amount (and, for currencies, the rate
  // note).
  void calc();
  // Worker thread: GETs `service` + LATEST_PATH (no User-Agent of the
  // tool's own, TIMEOUT_MS, MAX_REPLY_BYTES), trusting `ca_file` when
  // it is not empty, and gives the reply's `rates` member. Throws
  // std::runtime_error on any failure, a reply without usable rates
  // included (see conversion::usable_rates).
  static helpers::Json fetch_rates(const std::string& service,
                                   const std::filesystem::path& ca_file);
  // Main thread: what the download ended with. Rates become the held
  // record, dated today, are stored and shown; a failure shows an offline
  // note and changes nothing else.
  void got_rates(const helpers::Outcome<helpers::Json>& outcome);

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
  const conversion::Kind* selected_kind() const;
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
