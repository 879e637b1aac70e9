// Real HTTPS servers on 127.0.0.1 for tests, with a certificate authority
// made at test time. The same code serves on Linux and, built with OpenSSL
// for Windows, under Wine, where WinHTTP meets the same cases as libcurl.
//   TestPki          a CA and a server certificate for the name localhost
//                    (Wine's certificate check refuses IP addresses), the
//                    CA written to a PEM file;
//   HttpsTestServer  cpp-httplib's SSLServer on its own thread, answering
//                    every GET and POST with a handler the test sets, and
//                    keeping the requests it saw;
//   StallServer      completes the TLS handshake, reads the request and
//                    never answers; tells when the client gave up;
//   SiteEnvironment  one of each per test process, with the environment
//                    (QORVANE_SITE_URL, QORVANE_CA_FILE, APPDATA) pointing
//                    the program at them before any test runs.
// Header-only. Handlers run on server threads.
#ifndef QV_TESTS_SITE_CLIENT_TEST_SERVER_H_
#define QV_TESTS_SITE_CLIENT_TEST_SERVER_H_

#include <gtest/gtest.h>
// httplib.h brings in the system's socket headers (AF_INET, htonl...).
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"

namespace qvtest {

namespace fs = std::filesystem;

// A certificate authority and a server certificate it signed.
class TestPki {
 public:
  TestPki() {
    ca_key_ = new_key();
    ca_ = make_cert(ca_key_, ca_key_, nullptr, "Qorvane Test CA", true);
    key_ = new_key();
    cert_ = make_cert(key_, ca_key_, ca_, "localhost", false);
  }
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;
  ~TestPki() {
    X509_free(cert_);
    X509_free(ca_);
    EVP_PKEY_free(key_);
    EVP_PKEY_free(ca_key_);
  }

  X509* cert() const { return cert_; }
  EVP_PKEY* key() const { return key_; }

  // Writes the CA certificate as PEM to `file`.
  void write_ca(const fs::path& file) const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, ca_);
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    qvtest::write_file(file, std::string(data, static_cast<size_t>(n)));
    BIO_free(bio);
  }

 private:
  // RSA, not ECDSA: under Wine about one run in seventy refused the
  // server's certificate with ECDSA signatures, never with RSA ones.
  static EVP_PKEY* new_key() {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (key == nullptr) throw std::runtime_error("RSA key generation failed");
    return key;
  }

  static void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : cert, cert, nullptr,
                   nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) throw std::runtime_error("bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }

  static X509* make_cert(EVP_PKEY* key, EVP_PKEY* signer, X509* issuer,
                         const char* cn, bool ca) {
    static long serial = 1;
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn), -1,
                               -1, 0);
    X509_set_issuer_name(
        cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    if (ca) {
      add_ext(cert, issuer, NID_basic_constraints, "critical,CA:TRUE");
      add_ext(cert, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
      add_ext(cert, issuer, NID_subject_key_identifier, "hash");
    } else {
      add_ext(cert, issuer, NID_basic_constraints, "critical,CA:FALSE");
      add_ext(cert, issuer, NID_subject_alt_name, "DNS:localhost");
      add_ext(cert, issuer, NID_ext_key_usage, "serverAuth");
    }
    if (X509_sign(cert, signer, EVP_sha256()) == 0) {
      throw std::runtime_error("signing failed");
    }
    return cert;
  }

  EVP_PKEY* ca_key_ = nullptr;
  X509* ca_ = nullptr;
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
};

// What a server saw of one request.
struct SeenRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string user_agent;
  std::string content_type;
  std::string body;
};

using Handler =
    std::function<void(const httplib::Request&, httplib::Response&)>;

// The host name of an address in URLs: the certificate's name for
// 127.0.0.1, the address itself otherwise.
inline std::string url_host(const std::string& ip) {
  return ip == "127.0.0.1" ? "localhost" : ip;
}

// An HTTPS server on 127.0.0.1, or another loopback address `ip` (or a
// plain HTTP one, with pki null).
class HttpsTestServer {
 public:
  explicit HttpsTestServer(const TestPki* pki, std::string ip = "127.0.0.1")
      : HttpsTestServer(pki, std::move(ip), /*first=*/false) {}
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;
  ~HttpsTestServer() {
    server_->stop();
    thread_.join();
  }

  // "https://localhost:<port>" (or http, or the other address).
  std::string url() const {
    return std::string(dynamic_cast<httplib::SSLServer*>(server_.get())
                           ? "https"
                           : "http") +
           "://" + url_host(ip_) + ":" + std::to_string(port_);
  }
  int port() const { return port_; }

  void set_handler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
    seen_.clear();
  }
  std::vector<SeenRequest> seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  // `first`: the server that makes cpp-httplib's statics (below), which
  // must not wait for itself.
  HttpsTestServer(const TestPki* pki, std::string ip, bool first)
      : ip_(std::move(ip)) {
    if (!first) make_server_statics();
    if (pki != nullptr) {
      server_ = std::make_unique<httplib::SSLServer>(pki->cert(), pki->key());
    } else {
      server_ = std::make_unique<httplib::Server>();
    }
    auto dispatch = [this](const httplib::Request& req,
                           httplib::Response& res) {
      Handler handler;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({req.method, req.target,
                         req.get_header_value("User-Agent"),
                         req.get_header_value("Content-Type"), req.body});
        handler = handler_;
      }
      if (handler) {
        handler(req, res);
      } else {
        res.status = 404;
      }
    };
    server_->Get(".*", dispatch);
    server_->Post(".*", dispatch);
    port_ = server_->bind_to_any_port(ip_);
    if (port_ <= 0) throw std::runtime_error("cannot bind a test server");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only stops a server that runs already.
    while (!server_->is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // cpp-httplib's server keeps function-local statics (the request
  // methods it knows, for one) that the first request to reach them
  // makes. The system's library is not built with ThreadSanitizer, so the
  // fast path of their guards is a plain load it cannot see: when the
  // first two requests of a process meet there, it reports a race that is
  // not one. A GET and a POST answered once per process, before any
  // test's server starts, make them first; the reply's socket orders that
  // before every later request.
  static void make_server_statics() {
    static std::once_flag once;
    std::call_once(once, [] {
      HttpsTestServer server(nullptr, "127.0.0.1", /*first=*/true);
      httplib::Client client("127.0.0.1", server.port());
      client.Get("/?a=1");
      client.Post("/", "a=1", "application/x-www-form-urlencoded");
    });
  }

  std::string ip_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<SeenRequest> seen_;
};

// Accepts TLS connections, reads the request and never answers. Counts the
// connections that the client closed. Built on OpenSSL's socket calls, which
// are the same on POSIX and Windows; its sockets never block, so stopping
// never waits on a peer.
class StallServer {
 public:
  explicit StallServer(const TestPki& pki) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, pki.cert());
    SSL_CTX_use_PrivateKey(ctx_, pki.key());
    in_addr loopback = {};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    BIO_ADDR* addr = BIO_ADDR_new();
    BIO_ADDR_rawmake(addr, AF_INET, &loopback, sizeof loopback, 0);
    listener_ = BIO_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP, 0);
    BIO_sock_info_u info = {};
    info.addr = addr;
    const bool ok = listener_ != -1 &&
                    BIO_listen(listener_, addr, BIO_SOCK_NONBLOCK) == 1 &&
                    BIO_sock_info(listener_, BIO_SOCK_INFO_ADDRESS, &info) == 1;
    port_ = ntohs(BIO_ADDR_rawport(addr));
    BIO_ADDR_free(addr);
    if (!ok) throw std::runtime_error("cannot start the stall server");
    thread_ = std::thread([this] { accept_loop(); });
  }
  StallServer(const StallServer&) = delete;
  StallServer& operator=(const StallServer&) = delete;
  ~StallServer() {
    stop_ = true;
    thread_.join();
    for (std::thread& t : clients_) t.join();
    BIO_closesocket(listener_);
    SSL_CTX_free(ctx_);
  }

  std::string url() const {
    return "https://" + url_host("127.0.0.1") + ":" + std::to_string(port_);
  }
  // Requests read completely (after the TLS handshake).
  int requests() const { return requests_.load(); }
  // Connections the client has closed.
  int closed() const { return closed_.load(); }

 private:
  static void nap() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Whether a non-blocking SSL call that returned `r` only has to wait.
  static bool must_wait(SSL* ssl, int r) {
    const int e = SSL_get_error(ssl, r);
    return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE;
  }

  void accept_loop() {
    while (!stop_) {
      int fd = BIO_accept_ex(listener_, nullptr, BIO_SOCK_NONBLOCK);
      if (fd == -1) {
        ERR_clear_error();  // nothing to accept yet
        nap();
        continue;
      }
      clients_.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    int r = 0;
    while (!stop_ && (r = SSL_accept(ssl)) != 1 && must_wait(ssl, r)) nap();
    if (r == 1) {
      std::string got;
      char buf[4096];
      bool counted = false;
      while (!stop_) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) {
          if (must_wait(ssl, n)) {
            nap();
            continue;
          }
          break;  // the client closed or reset the connection
        }
        got.append(buf, static_cast<size_t>(n));
        if (!counted && got.find("\r\n\r\n") != std::string::npos) {
          counted = true;
          ++requests_;
        }
      }
    }
    if (!stop_) ++closed_;
    ERR_clear_error();
    SSL_free(ssl);
    BIO_closesocket(fd);
  }

  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> closed_{0};
  std::thread thread_;
  std::vector<std::thread> clients_;  // touched by the accept thread only
};

// An https address on 127.0.0.1 where nothing listens: a port that was
// free a moment ago.
inline std::string refused_url() {
  int port = 0;
  {
    HttpsTestServer gone(nullptr);
    port = gone.port();
  }
  return "https://127.0.0.1:" + std::to_string(port);
}

// The servers and the environment of one test process. The settings read
// the environment once, on first use, so this must be set up before any
// test runs: register it with AddGlobalTestEnvironment (see below).
class SiteEnvironment : public ::testing::Environment {
 public:
  // `site` chooses what QORVANE_SITE_URL points at.
  enum class Site { kServer, kStall };
  explicit SiteEnvironment(Site site = Site::kServer) : site_(site) {}

  void SetUp() override {
    dir_ = std::make_unique<qvtest::TempDir>();
    pki_ = std::make_unique<TestPki>();
    ca_file_ = dir_->path() / "ca.pem";
    pki_->write_ca(ca_file_);
    server_ = std::make_unique<HttpsTestServer>(pki_.get());
    plain_ = std::make_unique<HttpsTestServer>(nullptr);
    stall_ = std::make_unique<StallServer>(*pki_);
    fs::create_directories(dir_->path() / "appdata");
    platform::set_env("APPDATA", qvtest::utf8(dir_->path() / "appdata"));
    platform::set_env("QORVANE_SITE_URL",
                      site_ == Site::kServer ? server_->url() : stall_->url());
    platform::set_env("QORVANE_CA_FILE", qvtest::utf8(ca_file_));
    instance_ = this;
  }
  void TearDown() override {
    instance_ = nullptr;
    stall_.reset();
    plain_.reset();
    server_.reset();
  }

  static SiteEnvironment& get() { return *instance_; }
  HttpsTestServer& server() { return *server_; }
  HttpsTestServer& plain() { return *plain_; }
  const TestPki& pki() const { return *pki_; }
  StallServer& stall() { return *stall_; }
  const fs::path& ca_file() const { return ca_file_; }
  const fs::path& scratch() const { return dir_->path(); }
  fs::path app_dir() const { return dir_->path() / "appdata" / "Velmora"; }

 private:
  Site site_;
  std::unique_ptr<qvtest::TempDir> dir_;
  std::unique_ptr<TestPki> pki_;
  fs::path ca_file_;
  std::unique_ptr<HttpsTestServer> server_;
  std::unique_ptr<HttpsTestServer> plain_;
  std::unique_ptr<StallServer> stall_;
  static inline SiteEnvironment* instance_ = nullptr;
};

// A reply of `status` with a body of `content_type`.
inline Handler reply(int status, std::string body,
                     std::string content_type = "application/json") {
  return
      [status, body = std::move(body), content_type = std::move(content_type)](
          const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, content_type.c_str());
      };
}

}  // namespace qvtest

#endif  // QV_TESTS_SITE_CLIENT_TEST_SERVER_H_
