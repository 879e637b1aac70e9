// The failure log: one line per failure the user is not told about (an
// update check, a links refresh or a rates download that failed, a data
// file that could not be read), so that such failures leave a trace.
// Lines go to <app folder>/logs/failures.log as
// "YYYY-MM-DDTHH:MM:SSZ <where>: <what>"; when the file would pass
// LOG_PART_BYTES it becomes failures.log.1 (the part before it dropped),
// so the log never holds much more than two parts.
//
// Callers pass a fixed place name and an error description (an exception
// message, an error code), never note texts, typed text or anything else
// of the user's. Line breaks in either are written as spaces.
//
// Any thread: writes are serialised by one lock. Never throws and never
// reports: a log that cannot be written is skipped.
#ifndef QV_HELPERS_LOG_LOG_H_
#define QV_HELPERS_LOG_LOG_H_

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace helpers {

inline constexpr std::size_t LOG_PART_BYTES = 64 * 1024;

// <app folder>/logs/failures.log (the folder is not created here).
std::filesystem::path log_file();

// Appends one line for a failure at `where`.
void log_failure(std::string_view where, std::string_view what) noexcept;

// The message of the exception `error` holds ("unknown error" for one
// that is not a std::exception, "" for none).
std::string describe(const std::exception_ptr& error);

// What `error` says without the data it may carry, for failures whose
// message may quote what the user typed or chose: for a std::system_error
// (file system errors included, whose messages name paths) its category,
// code and the system's text for that code; for any other exception its
// message with every part in double quotes (where Tcl and this program
// put the offending value) shown as "…". "" for none.
std::string describe_without_data(const std::exception_ptr& error);

}  // namespace helpers

#endif  // QV_HELPERS_LOG_LOG_H_
