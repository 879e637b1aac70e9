#include "tools_daily/converter.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "helpers/store/log.h"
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

namespace {

// The text before and after the separator of a currency label; nullopt
// when the label has none.
std::optional<std::pair<std::string, std::string>> split_currency(
    const std::string& label) {
  std::size_t at = label.find(Converter::SEP);
  if (at == std::string::npos) return std::nullopt;
  return std::make_pair(label.substr(0, at),
                        label.substr(at + Converter::SEP.size()));
}

const Converter::Unit* find_unit(std::span<const Converter::Unit> units,
                                 const std::string& label) {
  for (const auto& u : units) {
    if (u.label == label) return &u;
  }
  return nullptr;
}

const Converter::Scale* find_scale(const std::string& label) {
  for (const auto& s : Converter::TEMPERATURE) {
    if (s.label == label) return &s;
  }
  return nullptr;
}

double to_celsius(char scale, double x) {
  if (scale == 'F') return (x - 32) * 5 / 9;
  if (scale == 'K') return x - 273.15;
  return x;
}

double from_celsius(char scale, double c) {
  if (scale == 'F') return c * 9 / 5 + 32;
  if (scale == 'K') return c + 273.15;
  return c;
}

// The number a rates map gives for `code`, or nullopt.
std::optional<double> rate_of(const Json& map, const std::string& code) {
  auto it = map.find(code);
  if (it == map.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// The two rates of a currency pair (units per US dollar) and the rate
// between them, or nullopt when one is missing, the first is zero or the
// rate between them is not finite.
struct PairRates {
  double from, to, rate;
};
std::optional<PairRates> pair_rates(const Json& rate_map,
                                    const std::string& from_code,
                                    const std::string& to_code) {
  std::optional<double> ra = rate_of(rate_map, from_code);
  std::optional<double> rb = rate_of(rate_map, to_code);
  if (!ra || !rb || *ra == 0) return std::nullopt;
  double r = *rb / *ra;
  if (!std::isfinite(r)) return std::nullopt;
  return PairRates{*ra, *rb, r};
}

}  // namespace

Converter::Converter() : service(settings::rates_url()) {}

std::string Converter::local_today() { return helpers::local_today(); }

std::string Converter::grouped4(double y) {
  int n = std::snprintf(nullptr, 0, "%.4f", y);
  if (n <= 0) return "0.0000";
  std::string fixed(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(fixed.data(), fixed.size(), "%.4f", y);
  fixed.resize(static_cast<std::size_t>(n));
  bool negative = !fixed.empty() && fixed[0] == '-';
  if (negative) fixed.erase(0, 1);
  // Rounded to nothing, a negative value has no sign left to show.
  if (fixed.find_first_not_of("0.") == std::string::npos) negative = false;
  std::size_t point = fixed.find('.');
  std::string whole = fixed.substr(0, point);
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  if (point != std::string::npos) out += fixed.substr(point);
  return negative ? "-" + out : out;
}

std::string Converter::format_value(double y) {
  std::string s = grouped4(y);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool Converter::usable_rates(const Json& rates) {
  if (!rates.is_object() || !rates.contains("USD")) return false;
  for (const auto& [code, value] : rates.items()) {
    if (!value.is_number()) return false;
    double v = value.get<double>();
    if (!std::isfinite(v) || !(v > 0)) return false;
  }
  return true;
}

std::optional<Json> Converter::readable(const Json& stored) {
  if (!stored.is_object()) return std::nullopt;
  if (auto it = stored.find("date"); it != stored.end() && !it->is_string()) {
    return std::nullopt;
  }
  if (auto it = stored.find("rates"); it != stored.end()) {
    if (!it->is_object()) return std::nullopt;
    for (const auto& [code, value] : it->items()) {
      if (!value.is_number()) return std::nullopt;
    }
  }
  return stored;
}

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

const Converter::Kind* Converter::selected_kind() const {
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
  std::vector<std::string> out;
  const Kind* k = selected_kind();
  if (k == nullptr) return out;
  switch (k->measure) {
    case Measure::currency:
      for (const Currency& c : CURRENCIES) {
        out.push_back(std::string(c.code) + std::string(SEP) +
                      std::string(c.name));
      }
      break;
    case Measure::factor:
      for (const Unit& u : k->units) out.emplace_back(u.label);
      break;
    case Measure::temperature:
      for (const Scale& s : TEMPERATURE) out.emplace_back(s.label);
      break;
  }
  return out;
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

std::optional<double> Converter::convert(double x, const Kind& kind,
                                         const std::string& from,
                                         const std::string& to,
                                         const Json& rate_map) {
  double y = 0;
  switch (kind.measure) {
    case Measure::currency: {
      auto a = split_currency(from);
      auto b = split_currency(to);
      if (!a || !b) return std::nullopt;
      std::optional<PairRates> p = pair_rates(rate_map, a->first, b->first);
      if (!p) return std::nullopt;
      y = x / p->from * p->to;
      break;
    }
    case Measure::temperature: {
      const Scale* s = find_scale(from);
      const Scale* t = find_scale(to);
      if (s == nullptr || t == nullptr) return std::nullopt;
      y = from_celsius(t->code, to_celsius(s->code, x));
      break;
    }
    case Measure::factor: {
      const Unit* s = find_unit(kind.units, from);
      const Unit* t = find_unit(kind.units, to);
      if (s == nullptr || t == nullptr || t->factor == 0) return std::nullopt;
      y = x * s->factor / t->factor;
      break;
    }
  }
  if (!std::isfinite(y)) return std::nullopt;
  return y;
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
      // Both labels split and both rates exist, or there were no result.
      auto a = split_currency(from);
      auto b = split_currency(to);
      unit = b->second;
      rate_note = "1 " + a->first + " = " +
                  grouped4(pair_rates(map, a->first, b->first)->rate) + " " +
                  b->first + "  —  أسعار يوم " + date->get<std::string>();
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
