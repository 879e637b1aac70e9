// The failure log: one line per failure in <app folder>/logs, the size
// held to two parts, and nothing of the user's content in it.
#include "helpers/log/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "helpers/store/json_store.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using qvtest::read_file;

class LogTest : public ::testing::Test {
 protected:
  fs::path logs() const { return tmp_.path() / "Velmora" / "logs"; }
  std::string log_text() const {
    return read_file(logs() / "failures.log").value_or("");
  }

  qvtest::TempDir tmp_;
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(tmp_.path())};
};

TEST_F(LogTest, OneLinePerFailureWithItsTimeAndPlace) {
  EXPECT_EQ(helpers::log_file(), logs() / "failures.log");
  helpers::log_failure("rates download", "no network");
  helpers::log_failure("update check", "cut\r\nshort");
  const std::regex line(
      R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ rates download: no network\n)"
      R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ update check: cut  short\n)");
  EXPECT_TRUE(std::regex_match(log_text(), line)) << log_text();
}

TEST_F(LogTest, TheLogKeepsTwoPartsAtMost) {
  const std::string what(100, 'x');
  const int lines = static_cast<int>(3 * helpers::LOG_PART_BYTES / 100);
  for (int i = 0; i < lines; ++i) {
    helpers::log_failure("n" + std::to_string(i), what);
  }
  const std::string newest = log_text();
  const std::string older = read_file(logs() / "failures.log.1").value_or("");
  EXPECT_LE(newest.size(), helpers::LOG_PART_BYTES);
  EXPECT_LE(older.size(), helpers::LOG_PART_BYTES);
  EXPECT_GT(older.size(), helpers::LOG_PART_BYTES / 2);
  EXPECT_NE(newest.find(" n" + std::to_string(lines - 1) + ": "),
            std::string::npos);
  EXPECT_EQ(older.find(" n0: "), std::string::npos) << "the oldest dropped";
  EXPECT_EQ(
      std::distance(fs::directory_iterator(logs()), fs::directory_iterator()),
      2);
}

TEST_F(LogTest, AnUnreadableDataFileIsLoggedByNameNotByContent) {
  qvtest::write_file(helpers::data_path("sticky_notes.json"),
                     "[{\"text\": \"my secret note\"");
  EXPECT_EQ(helpers::load_json("sticky_notes.json", nullptr), nullptr);
  const std::string text = log_text();
  EXPECT_NE(text.find("data file sticky_notes.json: "), std::string::npos)
      << text;
  EXPECT_EQ(text.find("secret"), std::string::npos);

  // A missing or empty file is no failure.
  fs::remove(logs() / "failures.log");
  helpers::load_json("missing.json", nullptr);
  qvtest::write_file(helpers::data_path("empty.json"), "");
  helpers::load_json("empty.json", nullptr);
  EXPECT_EQ(log_text(), "");
}

TEST(DescribeWithoutDataTest, KeepsTheFaultAndDropsTheQuotedData) {
  struct Case {
    std::exception_ptr error;
    std::string expected;
  };
  const std::error_code denied =
      std::make_error_code(std::errc::permission_denied);
  const Case cases[] = {
      {nullptr, ""},
      {std::make_exception_ptr(
           std::runtime_error("expected integer but got \"my secret\" here")),
       "expected integer but got \"…\" here"},
      {std::make_exception_ptr(std::runtime_error("no quotes at all")),
       "no quotes at all"},
      // An unclosed quote hides everything after it.
      {std::make_exception_ptr(std::runtime_error("bad \"secret")),
       "bad \"…\""},
      // The path in the message goes; the system's text for the code stays.
      {std::make_exception_ptr(
           std::system_error(denied, "cannot replace /home/u/secret.txt")),
       "generic error " + std::to_string(denied.value()) + ": " +
           denied.message()},
      {std::make_exception_ptr(fs::filesystem_error(
           "cannot copy", fs::path("/home/u/secret"), denied)),
       "generic error " + std::to_string(denied.value()) + ": " +
           denied.message()},
      {std::make_exception_ptr(42), "unknown error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(helpers::describe_without_data(c.error), c.expected);
  }
}

}  // namespace
