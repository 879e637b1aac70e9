#include "helpers/text/dates.h"

namespace helpers {

std::string local_date(std::time_t t) {
  const std::tm* local = std::localtime(&t);
  if (local == nullptr) return "1970-01-01";
  char out[16];
  std::strftime(out, sizeof out, "%Y-%m-%d", local);
  return out;
}

std::string local_today() { return local_date(std::time(nullptr)); }

}  // namespace helpers
