// The HTTPS client of the platform layer against real local servers:
// certificates, redirects, error replies, the body cap, the time-out.
#include "platform/https.h"

#include <gtest/gtest.h>

#include "support/test_server.h"

namespace {

using platform::HttpsError;
using platform::HttpsReply;
using platform::HttpsRequest;
using qvtest::SiteEnvironment;

HttpsRequest get(const std::string& url) {
  HttpsRequest r;
  r.url = url;
  r.timeout = std::chrono::seconds(10);
  r.ca_file = SiteEnvironment::get().ca_file();
  return r;
}

class HttpsTest : public ::testing::Test {
 protected:
  qvtest::HttpsTestServer& server() { return SiteEnvironment::get().server(); }
  qvtest::HttpsTestServer& plain() { return SiteEnvironment::get().plain(); }
};

TEST_F(HttpsTest, GetsStatusBodyAndSendsHeaders) {
  server().set_handler(qvtest::reply(200, "{\"a\": 1}"));
  HttpsRequest r = get(server().url() + "/p?x=1&y=%D8%B9");
  r.headers = {{"User-Agent", "Qorvane/1.1"}};
  HttpsReply reply = platform::https_request(r);
  ASSERT_EQ(reply.error, HttpsError::kNone) << reply.message;
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "{\"a\": 1}");
  ASSERT_EQ(server().seen().size(), 1u);
  EXPECT_EQ(server().seen()[0].method, "GET");
  EXPECT_EQ(server().seen()[0].target, "/p?x=1&y=%D8%B9");
  EXPECT_EQ(server().seen()[0].user_agent, "Qorvane/1.1");
}

TEST_F(HttpsTest, PostsAForm) {
  server().set_handler(qvtest::reply(201, "done", "text/plain"));
  HttpsRequest r = get(server().url() + "/form");
  r.method = "POST";
  r.form_body = "a=1&b=%D8%B9+c";
  HttpsReply reply = platform::https_request(r);
  ASSERT_EQ(reply.error, HttpsError::kNone) << reply.message;
  EXPECT_EQ(reply.status, 201);
  ASSERT_EQ(server().seen().size(), 1u);
  EXPECT_EQ(server().seen()[0].method, "POST");
  EXPECT_EQ(server().seen()[0].body, "a=1&b=%D8%B9+c");
  EXPECT_EQ(server().seen()[0].content_type,
            "application/x-www-form-urlencoded");
}

TEST_F(HttpsTest, ErrorRepliesKeepStatusAndBody) {
  for (int status : {400, 404, 500, 503}) {
    server().set_handler(qvtest::reply(status, "{\"ok\": false}"));
    HttpsReply reply = platform::https_request(get(server().url() + "/e"));
    ASSERT_EQ(reply.error, HttpsError::kNone) << reply.message;
    EXPECT_EQ(reply.status, status);
    EXPECT_EQ(reply.body, "{\"ok\": false}");
  }
}

TEST_F(HttpsTest, OnlyHttpsIsEverRequested) {
  plain().set_handler(qvtest::reply(200, "plain"));
  const std::string plain_url = plain().url() + "/x";
  for (const std::string& url :
       {plain_url, std::string("ftp://127.0.0.1/x"), std::string("HTTPS://x"),
        std::string("//127.0.0.1/x"), std::string("")}) {
    HttpsReply reply = platform::https_request(get(url));
    EXPECT_EQ(reply.error, HttpsError::kBadUrl) << url;
  }
  EXPECT_TRUE(plain().seen().empty());
}

TEST_F(HttpsTest, FollowsHttpsRedirects) {
  const std::string base = server().url();
  server().set_handler(
      [base](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/final") {
          res.set_content("arrived", "text/plain");
        } else {
          res.set_redirect(base + "/final", 302);
        }
      });
  HttpsReply reply = platform::https_request(get(base + "/start"));
  ASSERT_EQ(reply.error, HttpsError::kNone) << reply.message;
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "arrived");
  EXPECT_EQ(server().seen().size(), 2u);
}

TEST_F(HttpsTest, RefusesARedirectToHttp) {
  plain().set_handler(qvtest::reply(200, "plain"));
  const std::string target = plain().url() + "/insecure";
  for (int status : {301, 302, 303, 307, 308}) {
    server().set_handler(
        [target, status](const httplib::Request&, httplib::Response& res) {
          res.set_redirect(target, status);
        });
    HttpsReply reply = platform::https_request(get(server().url() + "/go"));
    EXPECT_EQ(reply.error, HttpsError::kRedirect) << status;
    EXPECT_TRUE(reply.body.empty());
  }
  EXPECT_TRUE(plain().seen().empty());
}

TEST_F(HttpsTest, RefusesEndlessRedirects) {
  server().set_handler([](const httplib::Request& req, httplib::Response& res) {
    res.set_redirect(req.path + "x", 302);
  });
  HttpsReply reply = platform::https_request(get(server().url() + "/r"));
  EXPECT_EQ(reply.error, HttpsError::kRedirect);
}

TEST_F(HttpsTest, CapsTheBody) {
  constexpr std::size_t kCap = platform::kMaxReplyBytes;
  struct Case {
    std::size_t limit;  // the request's max_bytes
    std::size_t size;
    bool chunked;  // no Content-Length: only the bytes read tell
    HttpsError want;
  };
  const Case cases[] = {
      {kCap, kCap, false, HttpsError::kNone},
      {kCap, kCap, true, HttpsError::kNone},
      {kCap, kCap + 1, false, HttpsError::kTooLarge},
      {kCap, kCap + 1, true, HttpsError::kTooLarge},
      {kCap, 8 * kCap, true, HttpsError::kTooLarge},
      // A request's own, smaller limit.
      {1000, 1000, false, HttpsError::kNone},
      {1000, 1000, true, HttpsError::kNone},
      {1000, 1001, false, HttpsError::kTooLarge},
      {1000, 1001, true, HttpsError::kTooLarge},
      // A larger one does not lift the cap.
      {4 * kCap, kCap + 1, true, HttpsError::kTooLarge},
  };
  for (const Case& c : cases) {
    server().set_handler([c](const httplib::Request&, httplib::Response& res) {
      if (!c.chunked) {
        res.set_content(std::string(c.size, 'x'), "text/plain");
        return;
      }
      auto sent = std::make_shared<std::size_t>(0);
      res.set_chunked_content_provider(
          "text/plain", [c, sent](size_t, httplib::DataSink& sink) {
            if (*sent >= c.size) {
              sink.done();
              return true;
            }
            std::size_t n = std::min<std::size_t>(65536, c.size - *sent);
            std::string chunk(n, 'y');
            *sent += n;
            return sink.write(chunk.data(), chunk.size());
          });
    });
    HttpsRequest request = get(server().url() + "/big");
    request.max_bytes = c.limit;
    HttpsReply reply = platform::https_request(request);
    EXPECT_EQ(reply.error, c.want)
        << c.size << " of " << c.limit << (c.chunked ? " chunked" : "");
    if (c.want == HttpsError::kNone) {
      EXPECT_EQ(reply.body.size(), c.size);
    } else {
      EXPECT_TRUE(reply.body.empty());
    }
  }
}

TEST_F(HttpsTest, VerifiesTheCertificate) {
  server().set_handler(qvtest::reply(200, "secret"));
  // Without the test authority the system's bundle does not know it.
  HttpsRequest untrusted = get(server().url() + "/");
  untrusted.ca_file.clear();
  EXPECT_EQ(platform::https_request(untrusted).error, HttpsError::kTls);
  // The authority file does not switch the host-name check off: the
  // certificate is for the name localhost only, not for another host nor
  // for the server's own address.
  qvtest::HttpsTestServer other(&SiteEnvironment::get().pki(), "127.0.0.2");
  other.set_handler(qvtest::reply(200, "secret"));
  EXPECT_EQ(platform::https_request(get(other.url() + "/")).error,
            HttpsError::kTls);
  EXPECT_TRUE(other.seen().empty());
  const std::string port = std::to_string(server().port());
  EXPECT_EQ(
      platform::https_request(get("https://127.0.0.1:" + port + "/")).error,
      HttpsError::kTls);
  HttpsReply reply =
      platform::https_request(get("https://localhost:" + port + "/"));
  EXPECT_EQ(reply.error, HttpsError::kNone) << reply.message;
  EXPECT_EQ(reply.body, "secret");
  EXPECT_EQ(server().seen().size(), 1u);
}

TEST_F(HttpsTest, AStalledServerTimesOut) {
  qvtest::StallServer& stall = SiteEnvironment::get().stall();
  // The server lives as long as the test program: count from here.
  const int asked_before = stall.requests();
  HttpsRequest r = get(stall.url() + "/slow");
  r.timeout = std::chrono::milliseconds(700);
  const auto start = std::chrono::steady_clock::now();
  HttpsReply reply = platform::https_request(r);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(reply.error, HttpsError::kTimeout) << reply.message;
  // The request was really in the server's hands, and the client did not
  // give up long before its time-out (clients round their timers, so a
  // hair under it counts).
  EXPECT_EQ(stall.requests() - asked_before, 1);
  EXPECT_GE(waited, r.timeout * 9 / 10);
}

TEST_F(HttpsTest, ConnectionRefusedFails) {
  HttpsReply reply = platform::https_request(get(qvtest::refused_url() + "/"));
  EXPECT_EQ(reply.error, HttpsError::kConnect) << reply.message;
}

}  // namespace
