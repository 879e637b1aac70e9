// Why an elevation failed, through stand-ins for pkexec: a dismissed or
// denied prompt is a refusal, no pkexec is a missing tool, anything else
// a system failure; each leaves one line with its kind in the failure log
// and no path.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "helpers/log/log.h"
#include "helpers/system/system_commands.h"
#include "platform/result.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using platform::FailureKind;

class ElevationFailureTest : public ::testing::Test {
 protected:
  void use_pkexec(const std::string& body) {
    const fs::path path = bin_.path() / "pkexec";
    qvtest::write_file(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string log_text() const {
    return qvtest::read_file(app_.path() / "Velmora" / "logs" / "failures.log")
        .value_or("");
  }

  qvtest::TempDir bin_;
  qvtest::TempDir app_;
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(app_.path())};
  // Only the stand-ins' folder: without one, there is no pkexec at all.
  qvtest::ScopedEnv path_{"PATH", qvtest::utf8(bin_.path())};
};

TEST_F(ElevationFailureTest, EachFailureKeepsItsKindAndLogsOneLine) {
  struct Case {
    const char* pkexec;  // the stand-in's body; null for none
    FailureKind kind;
    const char* logged;  // the line after the time stamp
  };
  const Case cases[] = {
      {nullptr, FailureKind::unavailable,
       "elevation: unavailable: no pkexec to ask for elevation"},
      {"exit 126\n", FailureKind::refused,
       "elevation: refused: prompt dismissed"},
      {"exit 127\n", FailureKind::refused,
       "elevation: refused: not authorized"},
      {"exit 3\n", FailureKind::system,
       "elevation: system: pkexec exit status 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    fs::remove(bin_.path() / "pkexec");
    fs::remove_all(app_.path() / "Velmora");
    if (c.pkexec != nullptr) use_pkexec(c.pkexec);
    platform::Result<> got = helpers::elevate(
        "/bin/sh", "-c 'echo never > " + bin_.path().string() + "/ran'");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, c.kind);
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ )" +
                          std::string(c.logged) + "\n");
    EXPECT_TRUE(std::regex_match(log_text(), line)) << log_text();
    EXPECT_EQ(log_text().find(bin_.path().string()), std::string::npos);
    EXPECT_FALSE(helpers::run_as_admin("/bin/true", ""));
  }
  EXPECT_FALSE(fs::exists(bin_.path() / "ran"));
}

TEST_F(ElevationFailureTest, AnUnsplittableParameterStringIsASystemFailure) {
  use_pkexec("exec \"$@\"\n");
  platform::Result<> got = helpers::elevate("/bin/sh", "'unterminated");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().kind, FailureKind::system);
  EXPECT_EQ(platform::kind_name(got.error().kind), "system");
}

}  // namespace
