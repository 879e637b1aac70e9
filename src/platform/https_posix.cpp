#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/https.h"

namespace platform {
namespace {

// libcurl is loaded by the first request, not linked: with its TLS,
// Kerberos, LDAP, SSH and the rest it is about half the libraries the
// programs would otherwise map before their first paint, and nothing needs
// it that early. The soname is the one the package depends on (libcurl4).
constexpr const char* kLibcurl = "libcurl.so.4";

// The libcurl functions used, resolved once; `easy_init` is null when the
// library could not be loaded, and `failure` says why.
struct Curl {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  std::string failure;
};

template <class F>
bool resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

Curl load_curl() {
  Curl curl;
  auto fail = [&curl](std::string why) {
    curl.failure = "no HTTPS: " + std::move(why);
    return curl;
  };
  // Tests name a library that is not there; read once, with the load.
  const char* path = std::getenv("QV_LIBCURL");
  if (path == nullptr || *path == '\0') path = kLibcurl;
  // Never closed: requests run on daemon threads that may still be inside
  // libcurl while the process exits.
  void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    const char* why = ::dlerror();
    return fail(why != nullptr ? why : path);
  }
  Curl found;
  if (!resolve(library, "curl_global_init", found.global_init) ||
      !resolve(library, "curl_easy_init", found.easy_init) ||
      !resolve(library, "curl_easy_cleanup", found.easy_cleanup) ||
      !resolve(library, "curl_easy_setopt", found.easy_setopt) ||
      !resolve(library, "curl_easy_perform", found.easy_perform) ||
      !resolve(library, "curl_easy_getinfo", found.easy_getinfo) ||
      !resolve(library, "curl_easy_strerror", found.easy_strerror) ||
      !resolve(library, "curl_slist_append", found.slist_append) ||
      !resolve(library, "curl_slist_free_all", found.slist_free_all)) {
    return fail(std::string(path) + " lacks a function");
  }
  // The first OpenSSL initialisation decides whether OpenSSL registers its
  // clean-up with atexit; libcurl's own would. Found among libcurl's own
  // dependencies; a libcurl on another TLS library has none to tame.
  decltype(&::OPENSSL_init_crypto) openssl_init = nullptr;
  if (resolve(library, "OPENSSL_init_crypto", openssl_init)) {
    openssl_init(OPENSSL_INIT_NO_ATEXIT, nullptr);
  }
  if (found.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return fail(std::string(path) + " failed to start");
  }
  return found;
}

// Once per process, by the first request's thread, never undone: neither
// library may tear its global state down at exit (see load_curl). Later
// requests, also those made while the first one loads, see the same
// outcome.
const Curl& curl() {
  static std::once_flag once;
  static const Curl* loaded = nullptr;
  std::call_once(once, [] { loaded = new Curl(load_curl()); });
  return *loaded;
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
  void operator()(CURL* c) const { curl().easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl().slist_free_all(l); }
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
  const Curl& lib = curl();
  // Without the library there is no network: the program stays offline,
  // as when no connection can be made.
  if (lib.easy_init == nullptr) {
    return failure(HttpsError::kConnect, lib.failure);
  }
  std::unique_ptr<CURL, CurlDeleter> handle(lib.easy_init());
  if (!handle) return failure(HttpsError::kOther, "curl_easy_init failed");
  CURL* c = handle.get();

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  auto add_header = [&headers, &lib](const std::string& line) {
    curl_slist* grown = lib.slist_append(headers.get(), line.c_str());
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

  lib.easy_setopt(c, CURLOPT_URL, request.url.c_str());
  // https alone, for the first address and for every redirect.
  lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  lib.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  lib.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file.empty()) lib.easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str());
  // Signals cannot interrupt a thread among others; the resolver is
  // threaded, so the time-out still covers name lookup.
  lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(c, CURLOPT_TIMEOUT_MS,
                  static_cast<long>(request.timeout.count()));
  lib.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                  static_cast<curl_off_t>(sink.limit));
  lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  lib.easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  lib.easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  if (headers) lib.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == "POST") {
    lib.easy_setopt(c, CURLOPT_POST, 1L);
    lib.easy_setopt(c, CURLOPT_POSTFIELDS, request.form_body.data());
    lib.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                    static_cast<curl_off_t>(request.form_body.size()));
  } else {
    lib.easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }

  CURLcode code = lib.easy_perform(c);
  long redirects = 0;
  lib.easy_getinfo(c, CURLINFO_REDIRECT_COUNT, &redirects);
  if (code != CURLE_OK || sink.too_large) {
    std::string message =
        error_text[0] != 0 ? error_text : lib.easy_strerror(code);
    return failure(classify(code, sink.too_large, redirects), message);
  }
  long status = 0;
  lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  HttpsReply reply;
  reply.error = HttpsError::kNone;
  reply.status = static_cast<int>(status);
  reply.body = std::move(sink.body);
  return reply;
}

}  // namespace platform
