// The one handler of failures that have no caller to throw to.
#include <cstdio>
#include <utility>

#include "toolkit/interp_internal.h"

namespace tk {

namespace {

void default_background_error(std::string_view where,
                              const std::exception_ptr& error) {
  std::string what = "unknown exception";
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
  }
  std::fprintf(stderr, "background error in %.*s: %s\n",
               static_cast<int>(where.size()), where.data(), what.c_str());
  std::fflush(stderr);
}

BackgroundErrorHandler& background_error_handler() {
  static BackgroundErrorHandler handler = default_background_error;
  return handler;
}

}  // namespace

BackgroundErrorHandler set_background_error_handler(
    BackgroundErrorHandler handler) {
  detail::check_thread();
  if (!handler) handler = default_background_error;
  return std::exchange(background_error_handler(), std::move(handler));
}

void report_background_error(std::string_view where,
                             const std::exception_ptr& error) noexcept {
  try {
    // A copy: the handler may replace itself while it runs.
    BackgroundErrorHandler handler = background_error_handler();
    handler(where, error);
  } catch (...) {
    // Nowhere left to report to.
  }
}

namespace internal {

void tcl_background_error(const std::vector<std::string>& args) {
  report_background_error(
      "Tcl script",
      std::make_exception_ptr(TclError(args.empty() ? "" : args[0])));
}

}  // namespace internal

}  // namespace tk
