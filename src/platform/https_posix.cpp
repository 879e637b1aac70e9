#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/https.h"

namespace platform {
namespace {

// Once per process, never undone: requests run on daemon threads that may
// still be inside libcurl or OpenSSL while the process exits, so neither
// library may tear its global state down at exit.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The first OpenSSL initialisation decides whether OpenSSL registers
    // its clean-up with atexit; libcurl's own would.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

struct Sink {
  std::size_t limit = 0;
  std::string body;
  bool too_large = false;
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (n > sink->limit - sink->body.size()) {
    sink->too_large = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  sink->body.append(data, n);
  return n;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

HttpsReply failure(HttpsError error, std::string message) {
  HttpsReply reply;
  reply.error = error;
  reply.message = std::move(message);
  return reply;
}

HttpsError classify(CURLcode code, bool too_large, long redirects) {
  if (too_large) return HttpsError::kTooLarge;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return HttpsError::kTimeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpsError::kConnect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpsError::kTls;
    case CURLE_TOO_MANY_REDIRECTS:
      return HttpsError::kRedirect;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The first address was https, so only a redirect can lead here.
      return redirects > 0 ? HttpsError::kRedirect : HttpsError::kBadUrl;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpsError::kTooLarge;
    default:
      return HttpsError::kOther;
  }
}

}  // namespace

HttpsReply https_request(const HttpsRequest& request) {
  if (!request.url.starts_with("https://")) {
    return failure(HttpsError::kBadUrl, "not an https address");
  }
  if (request.method != "GET" && request.method != "POST") {
    return failure(HttpsError::kBadUrl, "unsupported method");
  }
  global_init();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return failure(HttpsError::kOther, "curl_easy_init failed");
  CURL* c = curl.get();

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  auto add_header = [&headers](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) return false;
    // curl_slist_append gives back the list's head, which stays the same
    // once the list exists.
    (void)headers.release();
    headers.reset(grown);
    return true;
  };
  for (const auto& [name, value] : request.headers) {
    if (!add_header(name + ": " + value)) {
      return failure(HttpsError::kOther, "out of memory");
    }
  }
  if (request.method == "POST" &&
      !add_header("Content-Type: application/x-www-form-urlencoded")) {
    return failure(HttpsError::kOther, "out of memory");
  }

  Sink sink;
  sink.limit = std::min(request.max_bytes, kMaxReplyBytes);
  char error_text[CURL_ERROR_SIZE] = {0};
  std::string ca_file;
  if (!request.ca_file.empty()) ca_file = request.ca_file.string();

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  // https alone, for the first address and for every redirect.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str());
  // Signals cannot interrupt a thread among others; the resolver is
  // threaded, so the time-out still covers name lookup.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(request.timeout.count()));
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(sink.limit));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.form_body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.form_body.size()));
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }

  CURLcode code = curl_easy_perform(c);
  long redirects = 0;
  curl_easy_getinfo(c, CURLINFO_REDIRECT_COUNT, &redirects);
  if (code != CURLE_OK || sink.too_large) {
    std::string message =
        error_text[0] != 0 ? error_text : curl_easy_strerror(code);
    return failure(classify(code, sink.too_large, redirects), message);
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  HttpsReply reply;
  reply.error = HttpsError::kNone;
  reply.status = static_cast<int>(status);
  reply.body = std::move(sink.body);
  return reply;
}

}  // namespace platform
