// What a platform call that can fail answers: a value, or a Failure that
// says what kind of failure it was and why, in words without paths or
// anything else of the user's, so that it may be logged and shown. Built
// on tl::expected (Debian's libexpected-dev).
//
// Any thread.
#ifndef QV_PLATFORM_RESULT_H_
#define QV_PLATFORM_RESULT_H_

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace platform {

enum class FailureKind {
  // The user said no (an elevation prompt refused or dismissed).
  refused,
  // The facility is missing on this system (no elevation tool).
  unavailable,
  // The system failed to do it (a program that cannot start, no memory).
  system,
};

struct Failure {
  FailureKind kind;
  std::string reason;
};

template <class T = void>
using Result = tl::expected<T, Failure>;

inline tl::unexpected<Failure> fail(FailureKind kind, std::string reason) {
  return tl::unexpected<Failure>(Failure{kind, std::move(reason)});
}

// "refused", "unavailable" or "system".
constexpr std::string_view kind_name(FailureKind kind) {
  switch (kind) {
    case FailureKind::refused:
      return "refused";
    case FailureKind::unavailable:
      return "unavailable";
    case FailureKind::system:
      break;
  }
  return "system";
}

}  // namespace platform

#endif  // QV_PLATFORM_RESULT_H_
