// Calendar dates as the data files store them ("YYYY-MM-DD").
//
// Main thread only: the C library's local time conversion keeps its
// result in one shared buffer, and only the main thread reads calendar
// dates in this program.
#ifndef QV_HELPERS_TEXT_DATES_H_
#define QV_HELPERS_TEXT_DATES_H_

#include <ctime>
#include <string>

namespace helpers {

// The local calendar day of `t` as "YYYY-MM-DD", or "1970-01-01" when the
// system cannot convert it.
std::string local_date(std::time_t t);

// The local calendar day now.
std::string local_today();

// `t` in UTC to the second, "YYYY-MM-DDTHH:MM:SSZ". Any thread: no C
// library buffer is involved.
std::string utc_time(std::time_t t);

}  // namespace helpers

#endif  // QV_HELPERS_TEXT_DATES_H_
