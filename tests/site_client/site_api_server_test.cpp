// The site client against a real local HTTPS server: the one JSON fetch,
// the request the site API makes, the replies it turns into records, and
// the version check.
#include <gtest/gtest.h>

#include "helpers/log/log.h"
#include "settings/settings.h"
#include "site_client/fetch_json.h"
#include "site_client/site_api.h"
#include "site_client/site_api_internal.h"
#include "support/test_env.h"
#include "support/test_server.h"

namespace {

using qvtest::SiteEnvironment;
using site_client::Json;

::testing::Environment* const kSite =
    ::testing::AddGlobalTestEnvironment(new SiteEnvironment);

qvtest::HttpsTestServer& server() { return SiteEnvironment::get().server(); }

TEST(SiteApi, GetSendsTheQueryAndTheUserAgent) {
  server().set_handler(qvtest::reply(200, R"({"ok": true, "n": 1})"));
  Json reply = site_client::_api("GET", "/thing",
                                 {{"product", "StickyNotes"}, {"q", "a b&ع"}});
  EXPECT_EQ(reply, Json::parse(R"({"ok": true, "n": 1})"));
  const std::vector<qvtest::SeenRequest> all = server().seen();
  ASSERT_EQ(all.size(), 1u);
  const qvtest::SeenRequest& seen = all[0];
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.target,
            "/wp-json/qorvane/v1/thing?product=StickyNotes&q=a+b%26%D8%B9");
  EXPECT_EQ(seen.user_agent, "Qorvane-App");
}

TEST(SiteApi, PostSendsAForm) {
  server().set_handler(qvtest::reply(200, R"({"ok": true})"));
  Json reply = site_client::_api("POST", "/feedback",
                                 {{"text", "حلو جدا"}, {"v", "1.1"}});
  EXPECT_EQ(reply["ok"], true);
  const std::vector<qvtest::SeenRequest> all = server().seen();
  ASSERT_EQ(all.size(), 1u);
  const qvtest::SeenRequest& seen = all[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/wp-json/qorvane/v1/feedback");
  EXPECT_EQ(seen.body, "text=%D8%AD%D9%84%D9%88+%D8%AC%D8%AF%D8%A7&v=1.1");
  EXPECT_EQ(seen.content_type, "application/x-www-form-urlencoded");
  EXPECT_EQ(seen.user_agent, "Qorvane-App");
}

TEST(SiteApi, TurnsRepliesIntoRecords) {
  const Json offline = {
      {"ok", false}, {"offline", true}, {"message", site_client::MSG_OFFLINE}};
  const Json site_down = {{"ok", false},
                          {"message", site_client::MSG_SITE_DOWN}};
  struct Case {
    const char* what;
    qvtest::Handler handler;
    Json want;
  };
  const Case cases[] = {
      {"error status, JSON body: the site's own record",
       qvtest::reply(403, R"({"ok": false, "message": "ممنوع"})"),
       {{"ok", false}, {"message", "ممنوع"}}},
      {"error status, HTML body",
       qvtest::reply(502, "<h1>Bad</h1>", "text/html"), site_down},
      {"error status, empty body", qvtest::reply(500, "", "text/plain"),
       site_down},
      {"success, body not JSON", qvtest::reply(200, "hello", "text/plain"),
       offline},
      {"success, body not UTF-8", qvtest::reply(200, "\"\xff\"", "text/plain"),
       offline},
      {"success, byte-order mark", qvtest::reply(200, "\xEF\xBB\xBF{}"),
       offline},
      {"redirect to http refused",
       [](const httplib::Request&, httplib::Response& res) {
         res.set_redirect(SiteEnvironment::get().plain().url() + "/x", 302);
       },
       offline},
      {"success, JSON array", qvtest::reply(200, "[1, 2]"),
       Json::array({1, 2})},
      {"success, JSON past the site API's size limit",
       qvtest::reply(
           200,
           "[\"" + std::string(site_client::API_MAX_REPLY_BYTES, 'x') + "\"]"),
       offline},
      {"success, nested far too deep",
       qvtest::reply(200, std::string(100000, '[') + std::string(100000, ']')),
       offline},
  };
  for (const Case& c : cases) {
    server().set_handler(c.handler);
    EXPECT_EQ(site_client::_api("GET", "/version", {{"v", "1"}}), c.want)
        << c.what;
  }
}

TEST(SiteApi, AReplyItRefusesLeavesALineInTheLog) {
  std::filesystem::remove(helpers::log_file());
  server().set_handler(qvtest::reply(200, "hello", "text/plain"));
  site_client::_api("GET", "/thing", {{"q", "typed text"}});
  const std::string log = qvtest::read_file(helpers::log_file()).value_or("");
  EXPECT_NE(log.find("site /thing: status 200, reply is not readable JSON\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("typed"), std::string::npos);
}

TEST(FetchJson, SaysWhatArrivedInOneRecord) {
  using site_client::JsonReply;
  struct Case {
    const char* what;
    qvtest::Handler handler;
    int status;
    std::optional<Json> json;
    std::string failure;
  };
  const std::string big = "[\"" + std::string(2000, 'x') + "\"]";
  const Case cases[] = {
      {"success with JSON", qvtest::reply(200, R"({"a": [1]})"), 200,
       Json::parse(R"({"a": [1]})"), ""},
      {"error status with JSON", qvtest::reply(404, R"({"ok": false})"), 404,
       Json::parse(R"({"ok": false})"), "status 404"},
      {"error status, HTML", qvtest::reply(500, "<h1>x</h1>", "text/html"), 500,
       std::nullopt, "status 500, reply is not readable JSON"},
      {"success, not JSON", qvtest::reply(200, "hello", "text/plain"), 200,
       std::nullopt, "status 200, reply is not readable JSON"},
      {"JSON past the request's size limit", qvtest::reply(200, big), 0,
       std::nullopt, "*"},
  };
  for (const Case& c : cases) {
    server().set_handler(c.handler);
    site_client::JsonRequest request;
    request.url = server().url() + "/j";
    request.max_bytes = 1000;
    request.ca_file = SiteEnvironment::get().ca_file();
    JsonReply reply = site_client::fetch_json(request);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.json, c.json) << c.what;
    if (c.failure == "*") {
      EXPECT_FALSE(reply.ok()) << c.what;
    } else {
      EXPECT_EQ(reply.failure, c.failure) << c.what;
    }
  }
  site_client::JsonRequest refused;
  refused.url = qvtest::refused_url() + "/j";
  JsonReply none = site_client::fetch_json(refused);
  EXPECT_EQ(none.status, 0);
  EXPECT_FALSE(none.json);
  EXPECT_FALSE(none.ok());
}

TEST(FetchJson, SendsTheUserAgentOnlyWhenGivenOne) {
  server().set_handler(qvtest::reply(200, "{}"));
  site_client::JsonRequest request;
  request.url = server().url() + "/ua";
  request.ca_file = SiteEnvironment::get().ca_file();
  request.user_agent = "Qorvane/1.1";
  ASSERT_TRUE(site_client::fetch_json(request).ok());
  request.user_agent.clear();
  ASSERT_TRUE(site_client::fetch_json(request).ok());
  const std::vector<qvtest::SeenRequest> seen = server().seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].user_agent, "Qorvane/1.1");
  EXPECT_EQ(seen[1].user_agent, "");
}

TEST(CheckUpdate, AsksTheVersionQuery) {
  server().set_handler(qvtest::reply(200, R"({"ok": true, "version": "1.1"})"));
  EXPECT_EQ(site_client::check_update("StickyNotes", "1.1"), std::nullopt);
  ASSERT_EQ(server().seen().size(), 1u);
  EXPECT_EQ(server().seen()[0].target,
            "/wp-json/qorvane/v1/version?product=StickyNotes&v=1.1");
  EXPECT_EQ(server().seen()[0].user_agent, "Qorvane-App");
}

TEST(CheckUpdate, VersionTableThroughRealReplies) {
  using site_client::UpdateRecord;
  struct Case {
    const char* what;
    qvtest::Handler handler;
    std::optional<UpdateRecord> want;
  };
  const Case cases[] = {
      {"newer, with notes",
       qvtest::reply(200, R"({"ok": true, "version": "1.2", "notes": "أسرع"})"),
       UpdateRecord{"1.2", "أسرع"}},
      {"newer by length",
       qvtest::reply(200, R"({"ok": true, "version": "1.1.0"})"),
       UpdateRecord{"1.1.0", ""}},
      {"1.10 as a JSON number reads 1.1: the same",
       qvtest::reply(200, R"({"ok": true, "version": 1.10})"), std::nullopt},
      {"notes and version with controls and bidi overrides",
       qvtest::reply(
           200,
           R"({"ok": true, "version": "1.2\u001f",)"
           R"( "notes": "\u202Eأسرع\u001b[2J\r\nو\u2067أخف\u0085\u007f"})"),
       UpdateRecord{"1.2", "أسرع[2J\nوأخف"}},
      {"same", qvtest::reply(200, R"({"ok": true, "version": "1.1"})"),
       std::nullopt},
      {"letters", qvtest::reply(200, R"({"ok": true, "version": "1.2b"})"),
       std::nullopt},
      {"empty version", qvtest::reply(200, R"({"ok": true, "version": ""})"),
       std::nullopt},
      {"not ok", qvtest::reply(200, R"({"ok": false, "version": "9"})"),
       std::nullopt},
      {"error status with a JSON body",
       qvtest::reply(500, R"({"ok": false, "version": "9"})"), std::nullopt},
      {"error status with a JSON body that says ok",
       qvtest::reply(404, R"({"ok": true, "version": "9"})"),
       UpdateRecord{"9", ""}},
      {"body not JSON", qvtest::reply(200, "<html>", "text/html"),
       std::nullopt},
      {"JSON but not an object", qvtest::reply(200, R"(["ok", "9"])"),
       std::nullopt},
      // The version is turned back into text by a writer that recurses once
      // per level: such a reply must never reach it.
      {"version nested far too deep",
       qvtest::reply(200, R"({"ok": true, "version": )" +
                              std::string(200000, '[') +
                              std::string(200000, ']') + "}"),
       std::nullopt},
  };
  for (const Case& c : cases) {
    server().set_handler(c.handler);
    EXPECT_EQ(site_client::check_update("StickyNotes", "1.1"), c.want)
        << c.what;
  }
}

TEST(DownloadUrl, EndsInTheProduct) {
  EXPECT_EQ(site_client::download_url("StickyNotes"),
            settings::site_url() + "/?qv_get=StickyNotes");
  EXPECT_EQ(site_client::download_url("Quick Launcher/ع"),
            settings::site_url() + "/?qv_get=Quick%20Launcher/%D8%B9");
  EXPECT_TRUE(settings::site_url().starts_with("https://localhost:"));
}

}  // namespace
