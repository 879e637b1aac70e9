#include "tools_daily/conversion.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace tools_daily::conversion {

namespace {

// The text before and after the separator of a currency label; nullopt
// when the label has none.
std::optional<std::pair<std::string, std::string>> split_currency(
    const std::string& label) {
  std::size_t at = label.find(SEP);
  if (at == std::string::npos) return std::nullopt;
  return std::make_pair(label.substr(0, at), label.substr(at + SEP.size()));
}

const Unit* find_unit(std::span<const Unit> units, const std::string& label) {
  for (const auto& u : units) {
    if (u.label == label) return &u;
  }
  return nullptr;
}

const Scale* find_scale(const std::string& label) {
  for (const auto& s : TEMPERATURE) {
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

}  // namespace

std::vector<std::string> labels(const Kind& kind) {
  std::vector<std::string> out;
  switch (kind.measure) {
    case Measure::currency:
      for (const Currency& c : CURRENCIES) {
        out.push_back(std::string(c.code) + std::string(SEP) +
                      std::string(c.name));
      }
      break;
    case Measure::factor:
      for (const Unit& u : kind.units) out.emplace_back(u.label);
      break;
    case Measure::temperature:
      for (const Scale& s : TEMPERATURE) out.emplace_back(s.label);
      break;
  }
  return out;
}

std::optional<CurrencyPair> currency_pair(const Json& rate_map,
                                          const std::string& from,
                                          const std::string& to) {
  auto a = split_currency(from);
  auto b = split_currency(to);
  if (!a || !b) return std::nullopt;
  std::optional<double> ra = rate_of(rate_map, a->first);
  std::optional<double> rb = rate_of(rate_map, b->first);
  if (!ra || !rb || *ra == 0) return std::nullopt;
  double r = *rb / *ra;
  if (!std::isfinite(r)) return std::nullopt;
  return CurrencyPair{a->first, b->first, b->second, *ra, *rb, r};
}

std::optional<double> convert(double x, const Kind& kind,
                              const std::string& from, const std::string& to,
                              const Json& rate_map) {
  double y = 0;
  switch (kind.measure) {
    case Measure::currency: {
      std::optional<CurrencyPair> p = currency_pair(rate_map, from, to);
      if (!p) return std::nullopt;
      y = x / p->from_rate * p->to_rate;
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

bool usable_rates(const Json& rates) {
  if (!rates.is_object() || !rates.contains("USD")) return false;
  for (const auto& [code, value] : rates.items()) {
    if (!value.is_number()) return false;
    double v = value.get<double>();
    if (!std::isfinite(v) || !(v > 0)) return false;
  }
  return true;
}

std::optional<Json> readable(const Json& stored) {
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

std::string grouped4(double y) {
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

std::string format_value(double y) {
  std::string s = grouped4(y);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace tools_daily::conversion
