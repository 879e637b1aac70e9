// HTTPS requests: the program's only way onto the network. libcurl on
// POSIX systems (https_posix.cpp), WinHTTP on Windows (https_win.cpp).
// libcurl is loaded by the first request; where it cannot be, every
// request fails with kConnect and a message naming why, as offline.
//
// What every request guarantees, on both systems:
//   - only "https://" addresses are requested; any other address fails
//     with kBadUrl before a connection is made;
//   - the server's certificate and host name are verified;
//   - redirects are followed (at most 10), and one that leads to an
//     address other than https fails with kRedirect;
//   - a reply body larger than the request's max_bytes fails with
//     kTooLarge instead of being held in memory.
//
// Threading: https_request may be called from any thread, also from
// several at once; each call is independent and blocks until the reply
// is complete or the request failed. Detached (daemon) threads may call
// it: it uses no object that static destruction at process exit tears
// down.
//
// Failure: reported in the reply (error != kNone); never throws, except
// std::bad_alloc.
#ifndef QV_PLATFORM_HTTPS_H_
#define QV_PLATFORM_HTTPS_H_

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The largest reply body a request accepts unless it sets a smaller
// max_bytes: 2 MiB.
inline constexpr std::size_t kMaxReplyBytes = 2u * 1024u * 1024u;

struct HttpsRequest {
  // "GET" or "POST".
  std::string method = "GET";
  // An absolute https address, query string (already encoded) included.
  std::string url;
  // Sent in this order, e.g. {"User-Agent", "Qorvane-App"}.
  std::vector<std::pair<std::string, std::string>> headers;
  // For POST: the body, sent as application/x-www-form-urlencoded.
  std::string form_body;
  // The whole request, from the first connection to the last byte of the
  // reply, must finish within this time (on Windows each network step
  // gets this time and the body is read while time remains).
  std::chrono::milliseconds timeout{std::chrono::seconds(10)};
  // The largest reply body accepted; a longer one fails with kTooLarge.
  // Values above kMaxReplyBytes count as kMaxReplyBytes.
  std::size_t max_bytes = kMaxReplyBytes;
  // When not empty: a PEM file of certificate authorities trusted in place
  // of the system's bundle (for tests against a local server). The server
  // is still verified, against these.
  std::filesystem::path ca_file;
};

enum class HttpsError {
  kNone,      // a reply arrived, whatever its status
  kBadUrl,    // not an https address; nothing was sent
  kConnect,   // name lookup or connection failed
  kTls,       // TLS handshake or certificate verification failed
  kTimeout,   // the time-out ran out
  kRedirect,  // redirect to a non-https address, or too many redirects
  kTooLarge,  // the body passed the request's max_bytes
  kOther,     // anything else (broken reply, cut connection, ...)
};

struct HttpsReply {
  HttpsError error = HttpsError::kOther;
  // The final reply's HTTP status when error is kNone, else 0.
  int status = 0;
  // The final reply's body, error statuses (4xx, 5xx) included.
  std::string body;
  // What went wrong, for people; empty when error is kNone.
  std::string message;
};

// Performs `request` and gives the reply or the failure.
HttpsReply https_request(const HttpsRequest& request);

}  // namespace platform

#endif  // QV_PLATFORM_HTTPS_H_
