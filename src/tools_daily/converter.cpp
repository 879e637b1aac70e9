#include "tools_daily/converter.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "helpers/log/log.h"
#include "helpers/text/dates.h"
#include "helpers/text/num.h"
#include "helpers/widgets/page_blocks.h"
#include "settings/settings.h"
#include "site_client/fetch_json.h"
#include "toolkit/access/tree.h"
#include "toolkit/reading_order.h"
#include "toolkit/screen_scale.h"

namespace tools_daily {

using helpers::Json;
using tk::Value;

using namespace conversion;

Converter::Converter() : service(settings::rates_url()) {}

std::string Converter::local_today() { return helpers::local_today(); }

Json Converter::fetch_rates(const std::string& service,
                            const std::filesystem::path& ca_file) {
  site_client::JsonRequest request;
  request.url = service + std::string(LATEST_PATH);
  request.timeout = std::chrono::milliseconds(TIMEOUT_MS);
  request.max_bytes = MAX_REPLY_BYTES;
  request.ca_file = ca_file;
  site_client::JsonReply reply = site_client::fetch_json(request);
  if (!reply.ok()) throw std::runtime_error("rates request: " + reply.failure);
  Json& body = *reply.json;
  if (!body.is_object()) {
    throw std::runtime_error("rates reply is not a JSON object");
  }
  auto it = body.find("rates");
  // A bad map would replace good stored rates: it counts as no reply.
  if (it == body.end() || !usable_rates(*it)) {
    throw std::runtime_error("rates reply holds no usable rates");
  }
  return std::move(*it);
}

void Converter::build(const tk::Widget& parent) {
  helpers::header(parent, std::string(name),
                  "حوّل بين العملات (بأسعار النهارده من النت) والطول والوزن "
                  "ومساحات الأراضي (فدان، قيراط، سهم) والحرارة.");

  tk::Widget kinds = helpers::row(parent);
  tk::make(kinds, "ttk::label", {{"text", "النوع:"}}).pack({{"side", "right"}});
  std::vector<std::string> kind_labels;
  for (const Kind& k : UNITS) kind_labels.emplace_back(k.label);
  kind_sel = tk::make<tk::Combobox>(kinds, "ttk::combobox",
                                    {{"state", "readonly"},
                                     {"width", 12},
                                     {"justify", "right"},
                                     {"values", Value(kind_labels)}});
  kind_sel.current(0);
  kind_sel.pack({{"side", "right"}, {"padx", tk::px(6)}});
  kind_sel.bind("<<ComboboxSelected>>", [this](tk::Event&) { set_kind(); });

  tk::Widget line = helpers::row(parent, 14);
  tk::Widget amount_box = tk::make(line, "ttk::entry",
                                   {{"textvariable", amount},
                                    {"width", 14},
                                    {"font", helpers::tk_font(16)},
                                    {"justify", "center"}});
  amount_box.pack({{"side", "right"}});
  tk::access::set_name(amount_box, "المبلغ");
  auto unit_selector = [&line] {
    return tk::make<tk::Combobox>(line, "ttk::combobox",
                                  {{"state", "readonly"},
                                   {"width", 20},
                                   {"font", helpers::tk_font(11)},
                                   {"justify", "right"}});
  };
  from_sel = unit_selector();
  from_sel.pack({{"side", "right"}, {"padx", tk::px(8)}});
  tk::Widget swap_btn =
      tk::make(line, "ttk::button",
               {{"text", "⇄"}, {"width", 3}, {"command", tk::Command([this] {
                                                swap();
                                              })}});
  swap_btn.pack({{"side", "right"}});
  tk::access::set_name(swap_btn, "⇄ بدّل الوحدتين");
  to_sel = unit_selector();
  to_sel.pack({{"side", "right"}, {"padx", tk::px(8)}});
  tk::access::set_name(from_sel, "من");
  tk::access::set_name(to_sel, "إلى");
  from_sel.bind("<<ComboboxSelected>>", [this](tk::Event&) { calc(); });
  to_sel.bind("<<ComboboxSelected>>", [this](tk::Event&) { calc(); });

  result = tk::make(parent, "label",
                    {{"text", ""},
                     {"font", helpers::tk_font(26, " Semibold")},
                     {"background", "#ffffff"},
                     {"foreground", "#2563eb"}});
  result.pack({{"pady", tk::px(16)}});
  note =
      tk::make(parent, "ttk::label", {{"text", ""}, {"style", "Desc.TLabel"}});
  note.pack();

  amount.trace_write([this] { calc(); });

  data_file = helpers::DataFile(FILE, parent);
  tk::order_for_reading(parent);
  load();
  set_kind();

  if (!rates.contains("date") || rates["date"] != today()) {
    // Read here, on the main thread; the worker gets copies.
    std::string url = service;
    std::filesystem::path ca = settings::ca_file();
    std::weak_ptr<char> life = life_;
    helpers::run_bg(
        result, [url, ca] { return fetch_rates(url, ca); },
        [this, life](const helpers::Outcome<Json>& outcome) {
          if (!life.expired()) got_rates(outcome);
        });
  }
}

void Converter::load() {
  std::optional<Json> record = readable(data_file.load());
  rates = record ? std::move(*record) : Json::object();
  // What the file holds is the user's all the same: kept aside before a
  // download replaces it.
  if (!record) data_file.mark_unusable();
}

void Converter::write() { data_file.save(rates); }

const Kind* Converter::selected_kind() const {
  std::string label = kind_sel.get();
  for (const Kind& k : UNITS) {
    if (k.label == label) return &k;
  }
  return nullptr;
}

bool Converter::has_rates() const {
  auto it = rates.find("rates");
  return it != rates.end() && it->is_object() && !it->empty();
}

std::vector<std::string> Converter::labels() const {
  const Kind* k = selected_kind();
  if (k == nullptr) return {};
  return conversion::labels(*k);
}

void Converter::set_kind() {
  std::vector<std::string> units = labels();
  from_sel.set_values(units);
  to_sel.set_values(units);
  if (units.size() >= 2) {
    const Kind* k = selected_kind();
    bool currency = k != nullptr && k->measure == Measure::currency;
    from_sel.current(currency ? 1 : 0);
    to_sel.current(currency ? 0 : 1);
  }
  calc();
}

void Converter::swap() {
  std::string from = from_sel.get();
  std::string to = to_sel.get();
  from_sel.set(to);
  to_sel.set(from);
  calc();
}

void Converter::show_result(const std::string& text) {
  result.configure({{"text", text}});
}

void Converter::calc() {
  if (!result.valid() || !result.exists()) return;
  double x = helpers::num(amount, 0.0);
  const Kind* k = selected_kind();
  std::string from = from_sel.get();
  std::string to = to_sel.get();
  if (k == nullptr) {
    show_result(std::string(MISSING));
    return;
  }

  std::optional<double> y;
  std::string unit = to;
  std::optional<std::string> rate_note;
  if (k->measure == Measure::currency) {
    if (!has_rates()) {
      show_result(std::string(WAITING));
      return;
    }
    auto date = rates.find("date");
    if (date == rates.end() || !date->is_string()) {
      show_result(std::string(MISSING));
      return;
    }
    const Json& map = rates["rates"];
    y = convert(x, *k, from, to, map);
    if (y) {
      // A result means the pair has its rates.
      CurrencyPair p = *currency_pair(map, from, to);
      unit = p.to_name;
      rate_note = "1 " + p.from_code + " = " + grouped4(p.rate) + " " +
                  p.to_code + "  —  أسعار يوم " + date->get<std::string>();
    }
  } else {
    y = convert(x, *k, from, to);
  }
  if (!y) {
    show_result(std::string(MISSING));
    return;
  }
  show_result(format_value(*y) + "  " + unit);
  note.configure({{"text", rate_note.value_or("")}});
}

void Converter::got_rates(const helpers::Outcome<Json>& outcome) {
  if (outcome.index() == 1) {
    helpers::log_failure("rates download",
                         helpers::describe(std::get<1>(outcome)));
    // Whatever record is held (a date alone included) is what the page
    // goes on with: only no record at all is "no stored rates".
    note.configure(
        {{"text", std::string(rates.empty() ? OFFLINE_EMPTY : OFFLINE_STALE)}});
    return;
  }
  Json record = Json::object();
  // Dated here, on the main thread, when the reply has arrived: the
  // calendar is read on one thread only.
  record["date"] = today();
  record["rates"] = std::get<0>(outcome);
  rates = std::move(record);
  std::exception_ptr failed;
  try {
    write();
  } catch (...) {
    failed = std::current_exception();
  }
  // The new rates are in use even when they could not be stored.
  calc();
  if (failed) std::rethrow_exception(failed);
}

}  // namespace tools_daily
