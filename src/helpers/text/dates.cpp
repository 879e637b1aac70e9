#include "helpers/text/dates.h"

#include <chrono>
#include <cstdio>

namespace helpers {

std::string local_date(std::time_t t) {
  const std::tm* local = std::localtime(&t);
  if (local == nullptr) return "1970-01-01";
  char out[16];
  std::strftime(out, sizeof out, "%Y-%m-%d", local);
  return out;
}

std::string local_today() { return local_date(std::time(nullptr)); }

std::string utc_time(std::time_t t) {
  using namespace std::chrono;
  const sys_seconds s{seconds{t}};
  const sys_days day = floor<days>(s);
  const year_month_day ymd{day};
  const hh_mm_ss hms{s - day};
  char out[32];
  std::snprintf(
      out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02dZ",
      static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
      static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
      static_cast<int>(hms.minutes().count()),
      static_cast<int>(hms.seconds().count()));
  return out;
}

}  // namespace helpers
