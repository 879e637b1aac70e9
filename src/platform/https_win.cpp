// WinHTTP in synchronous mode. WinHTTP follows redirects itself; the
// session forbids https-to-http redirects, and a redirect reply that is
// left over at the end (refused or one too many) counts as kRedirect.
// clang-format off
// windows.h first: the other two build on it.
#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>
// clang-format on

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/https.h"
#include "platform/read_file.h"
#include "platform/win_text.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

HttpsReply failure(HttpsError error, std::string message) {
  HttpsReply reply;
  reply.error = error;
  reply.message = std::move(message);
  return reply;
}

HttpsError classify(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:  // what Wine's WinHTTP gives for the same
      return HttpsError::kTimeout;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return HttpsError::kConnect;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return HttpsError::kTls;
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return HttpsError::kRedirect;
    default:
      return HttpsError::kOther;
  }
}

HttpsReply last_failure(const char* step) {
  DWORD code = GetLastError();
  return failure(classify(code),
                 std::string(step) + " failed, error " + std::to_string(code));
}

struct HandleCloser {
  void operator()(void* h) const { WinHttpCloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The certificate authorities of HttpsRequest::ca_file, and the verdict
// on the server of the current request. Used only when ca_file is set.
class ExtraTrust {
 public:
  ExtraTrust() = default;
  ExtraTrust(const ExtraTrust&) = delete;
  ExtraTrust& operator=(const ExtraTrust&) = delete;
  ~ExtraTrust() {
    if (store_ != nullptr) CertCloseStore(store_, 0);
  }

  // Reads every PEM certificate of `file`. False when none could be read.
  bool load(const std::filesystem::path& file) {
    std::string pem = read_file(file).value_or("");
    store_ = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (store_ == nullptr) return false;
    static constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
    int count = 0;
    size_t pos = 0;
    while ((pos = pem.find("-----BEGIN CERTIFICATE-----", pos)) !=
           std::string::npos) {
      size_t end = pem.find(kEnd, pos);
      if (end == std::string::npos) break;
      end += kEnd.size();
      DWORD size = 0;
      const char* block = pem.data() + pos;
      DWORD length = static_cast<DWORD>(end - pos);
      if (CryptStringToBinaryA(block, length, CRYPT_STRING_BASE64HEADER,
                               nullptr, &size, nullptr, nullptr)) {
        std::string der(size, '\0');
        if (CryptStringToBinaryA(block, length, CRYPT_STRING_BASE64HEADER,
                                 reinterpret_cast<BYTE*>(der.data()), &size,
                                 nullptr, nullptr) &&
            CertAddEncodedCertificateToStore(
                store_, X509_ASN_ENCODING,
                reinterpret_cast<const BYTE*>(der.data()), size,
                CERT_STORE_ADD_ALWAYS, nullptr)) {
          ++count;
        }
      }
      pos = end;
    }
    return count > 0;
  }

  // True when the server certificate of `request` chains up to one of the
  // loaded authorities. Host name and dates stay WinHTTP's own checks
  // (only the unknown-root verdict is switched off), and are checked
  // again here for the certificate's purpose.
  bool verify(HINTERNET request) const {
    PCCERT_CONTEXT cert = nullptr;
    DWORD size = sizeof(cert);
    if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &cert,
                            &size) ||
        cert == nullptr) {
      return false;
    }
    bool ok = false;
    LPSTR usage[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA para = {};
    para.cbSize = sizeof(para);
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    para.RequestedUsage.Usage.cUsageIdentifier = 1;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = usage;
    // The chain may be built from what the server sent and from our
    // authorities.
    HCERTSTORE both =
        CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr);
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    if (both != nullptr &&
        CertAddStoreToCollection(both, cert->hCertStore, 0, 0) &&
        CertAddStoreToCollection(both, store_, 0, 0) &&
        CertGetCertificateChain(nullptr, cert, nullptr, both, &para, 0, nullptr,
                                &chain)) {
      ok = chain_ends_here(chain) && policy_holds(chain);
      CertFreeCertificateChain(chain);
    }
    if (both != nullptr) CertCloseStore(both, 0);
    CertFreeCertificateContext(cert);
    return ok;
  }

  bool rejected = false;

 private:
  // The chain is complete and its root is one of ours; an untrusted root
  // is the one fault allowed, since ours are not in the system's store.
  bool chain_ends_here(PCCERT_CHAIN_CONTEXT chain) const {
    if (chain->cChain < 1) return false;
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    DWORD faults =
        chain->TrustStatus.dwErrorStatus & ~CERT_TRUST_IS_UNTRUSTED_ROOT;
    if (faults != CERT_TRUST_NO_ERROR || simple->cElement < 1) return false;
    PCCERT_CONTEXT root =
        simple->rgpElement[simple->cElement - 1]->pCertContext;
    PCCERT_CONTEXT found = CertFindCertificateInStore(
        store_, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, root, nullptr);
    if (found == nullptr) return false;
    CertFreeCertificateContext(found);
    return true;
  }

  // Validity dates and usage for a server, the unknown root accepted.
  static bool policy_holds(PCCERT_CHAIN_CONTEXT chain) {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl = {};
    ssl.cbSize = sizeof(ssl);
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.fdwChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    CERT_CHAIN_POLICY_PARA policy = {};
    policy.cbSize = sizeof(policy);
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status = {};
    status.cbSize = sizeof(status);
    return CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain,
                                            &policy, &status) &&
           status.dwError == 0;
  }

  HCERTSTORE store_ = nullptr;
};

// Runs before each request (the first and every redirect) goes out, when
// the TLS handshake is done: a server that our own authorities do not
// vouch for gets nothing.
void CALLBACK on_sending(HINTERNET request, DWORD_PTR context, DWORD status,
                         LPVOID, DWORD) {
  if (status != WINHTTP_CALLBACK_STATUS_SENDING_REQUEST || context == 0) {
    return;
  }
  auto* trust = reinterpret_cast<ExtraTrust*>(context);
  if (!trust->verify(request)) {
    trust->rejected = true;
    // Cancels the request before it is sent.
    WinHttpCloseHandle(request);
  }
}

std::string header_text(HINTERNET request, DWORD which) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                      &bytes, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return {};
  std::wstring w(bytes / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX,
                           w.data(), &bytes, WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  w.resize(bytes / sizeof(wchar_t));
  std::string out;
  for (wchar_t c : w) out.push_back(static_cast<char>(c < 128 ? c : '?'));
  return out;
}

}  // namespace

static HttpsReply send_request(const HttpsRequest& request) {
  if (!request.url.starts_with("https://")) {
    return failure(HttpsError::kBadUrl, "not an https address");
  }
  if (request.method != "GET" && request.method != "POST") {
    return failure(HttpsError::kBadUrl, "unsupported method");
  }
  const Clock::time_point deadline = Clock::now() + request.timeout;

  std::wstring url = widen(request.url);
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts) ||
      parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return failure(HttpsError::kBadUrl, "not an https address");
  }
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.empty()) target = L"/";

  std::wstring agent;
  std::wstring extra_headers;
  for (const auto& [name, value] : request.headers) {
    if (_stricmp(name.c_str(), "User-Agent") == 0) {
      agent = widen(value);
    } else {
      extra_headers += widen(name + ": " + value + "\r\n");
    }
  }
  if (request.method == "POST") {
    extra_headers += L"Content-Type: application/x-www-form-urlencoded\r\n";
  }

  Handle session(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                             0));
  if (!session) {
    // Before Windows 8.1 there is no automatic proxy.
    session.reset(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                              0));
  }
  if (!session) return last_failure("WinHttpOpen");
  int step_ms = static_cast<int>(request.timeout.count());
  WinHttpSetTimeouts(session.get(), step_ms, step_ms, step_ms, step_ms);
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy,
                   sizeof(policy));
  DWORD max_redirects = 10;
  WinHttpSetOption(session.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS,
                   &max_redirects, sizeof(max_redirects));

  Handle connection(
      WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return last_failure("WinHttpConnect");

  std::wstring method = widen(request.method);
  // Released by hand: the status callback may have to close it first.
  HINTERNET req = WinHttpOpenRequest(
      connection.get(), method.c_str(), target.c_str(), nullptr,
      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
  if (req == nullptr) return last_failure("WinHttpOpenRequest");
  WinHttpSetTimeouts(req, step_ms, step_ms, step_ms, step_ms);
  // The wait for the reply's head, which WinHttpSetTimeouts does not set
  // everywhere.
  DWORD response_ms = static_cast<DWORD>(step_ms);
  WinHttpSetOption(req, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_ms,
                   sizeof(response_ms));

  // One request per session, and its connection is not kept for another:
  // a kept connection could carry a later request past the trust checks
  // made for this one (Wine pools connections across sessions).
  DWORD no_keep_alive = WINHTTP_DISABLE_KEEP_ALIVE;
  WinHttpSetOption(req, WINHTTP_OPTION_DISABLE_FEATURE, &no_keep_alive,
                   sizeof(no_keep_alive));

  ExtraTrust trust;
  if (!request.ca_file.empty()) {
    if (!trust.load(request.ca_file)) {
      WinHttpCloseHandle(req);
      return failure(HttpsError::kTls, "no certificate in the CA file");
    }
    // Our own check replaces the system's unknown-root verdict only; the
    // host name and dates are still checked by WinHTTP and by verify().
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    WinHttpSetOption(req, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof(flags));
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&trust);
    WinHttpSetOption(req, WINHTTP_OPTION_CONTEXT_VALUE, &context,
                     sizeof(context));
    WinHttpSetStatusCallback(req, on_sending,
                             WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0);
  }

  auto close_request = [&] {
    if (!trust.rejected) WinHttpCloseHandle(req);
  };
  const DWORD body_size = static_cast<DWORD>(request.form_body.size());
  LPVOID body = body_size == 0 ? WINHTTP_NO_REQUEST_DATA
                               : const_cast<char*>(request.form_body.data());
  BOOL sent =
      WinHttpSendRequest(req,
                         extra_headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS
                                               : extra_headers.c_str(),
                         extra_headers.empty() ? 0 : static_cast<DWORD>(-1L),
                         body, body_size, body_size, 0);
  if (trust.rejected) {
    return failure(HttpsError::kTls, "server certificate not trusted");
  }
  if (!sent || !WinHttpReceiveResponse(req, nullptr)) {
    HttpsReply reply = last_failure("request");
    close_request();
    return reply;
  }

  DWORD status = 0;
  DWORD size = sizeof(status);
  WinHttpQueryHeaders(
      req, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  if (status >= 300 && status < 400 &&
      !header_text(req, WINHTTP_QUERY_LOCATION).empty()) {
    close_request();
    return failure(HttpsError::kRedirect, "redirect not followed");
  }
  // A declared length past the cap fails before anything is read.
  const std::size_t limit = std::min(request.max_bytes, kMaxReplyBytes);
  std::string length = header_text(req, WINHTTP_QUERY_CONTENT_LENGTH);
  bool digits = !length.empty() &&
                length.find_first_not_of("0123456789") == std::string::npos;
  if (digits && (length.size() > 18 || std::stoull(length) > limit)) {
    close_request();
    return failure(HttpsError::kTooLarge, "reply too large");
  }

  std::string data;
  char buffer[16384];
  while (true) {
    if (Clock::now() > deadline) {
      close_request();
      return failure(HttpsError::kTimeout, "time-out while reading");
    }
    DWORD got = 0;
    if (!WinHttpReadData(req, buffer, sizeof(buffer), &got)) {
      HttpsReply reply = last_failure("WinHttpReadData");
      close_request();
      return reply;
    }
    if (got == 0) break;
    if (got > limit - data.size()) {
      close_request();
      return failure(HttpsError::kTooLarge, "reply too large");
    }
    data.append(buffer, got);
  }
  close_request();
  HttpsReply reply;
  reply.error = HttpsError::kNone;
  reply.status = static_cast<int>(status);
  reply.body = std::move(data);
  return reply;
}

HttpsReply https_request(const HttpsRequest& request) {
  try {
    return send_request(request);
  } catch (const std::system_error& e) {
    // Text that is not UTF-8 cannot be sent; the request fails like any
    // other bad address rather than throwing into the caller's thread.
    return failure(HttpsError::kBadUrl, e.what());
  }
}

}  // namespace platform
