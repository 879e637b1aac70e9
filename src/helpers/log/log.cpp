#include "helpers/log/log.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <system_error>

#include "helpers/log/app_dir.h"
#include "helpers/text/dates.h"

namespace helpers {
namespace {

// Leaked on purpose: daemon threads may still log while the process exits.
std::mutex& log_lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// The time now in UTC, to the second.
std::string utc_now() {
  return utc_time(
      std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

void append_flat(std::string& line, std::string_view text) {
  for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
}

}  // namespace

std::filesystem::path log_file() { return app_dir() / "logs" / "failures.log"; }

void log_failure(std::string_view where, std::string_view what) noexcept {
  try {
    std::string line = utc_now() + " ";
    append_flat(line, where);
    line += ": ";
    append_flat(line, what);
    line += '\n';

    std::lock_guard<std::mutex> lock(log_lock());
    const std::filesystem::path file = log_file();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size + line.size() > LOG_PART_BYTES) {
      std::filesystem::path older = file;
      older += ".1";
      std::filesystem::remove(older, ec);
      std::filesystem::rename(file, older, ec);
    }
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  } catch (...) {
    // A log that cannot be written is no reason to fail anything else.
  }
}

std::string describe(const std::exception_ptr& error) {
  if (!error) return "";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string describe_without_data(const std::exception_ptr& error) {
  if (!error) return "";
  try {
    std::rethrow_exception(error);
  } catch (const std::system_error& e) {
    return std::string(e.code().category().name()) + " error " +
           std::to_string(e.code().value()) + ": " + e.code().message();
  } catch (const std::exception& e) {
    std::string out;
    bool quoted = false;
    for (const char* p = e.what(); *p != '\0'; ++p) {
      if (*p == '"') {
        quoted = !quoted;
        out += quoted ? "\"…\"" : "";
      } else if (!quoted) {
        out += *p;
      }
    }
    return out;
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace helpers
