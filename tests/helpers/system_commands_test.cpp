// The system command wrappers on any system: decoding, parameter strings,
// the elevated hosts copy command, PowerShell objects (where PowerShell
// is installed), the program's own command and the recycle bin.
#include "helpers/system/system_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "helpers/log/log.h"
#include "platform/code_page.h"
#include "platform/file_manager.h"
#include "platform/hosts.h"
#include "platform/platform.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;

static_assert(helpers::NO_WINDOW == 134217728);

constexpr const char* kChildVar = "QV_SYSTEM_COMMANDS_CHILD";
constexpr std::size_t kBig = 300000;  // far more than a pipe holds

// This program started again by the tests below (the variable set): it
// plays the child that is asked for and ends before any test runs.
[[maybe_unused]] const bool kIsChild = [] {
  std::optional<std::string> mode = platform::env(kChildVar);
  if (!mode) return false;
  if (*mode == "streams") {
    // Standard error first and whole: a parent that read one stream at a
    // time, output first, would wait forever.
    std::fwrite(std::string(kBig + 1, 'e').data(), 1, kBig + 1, stderr);
    std::fflush(stderr);
    std::fwrite(std::string(kBig, 'o').data(), 1, kBig, stdout);
    std::fflush(stdout);
  } else if (*mode == "cp1256") {
    std::fputs("\xC7\xE1 ok", stdout);
    std::fflush(stdout);
    std::fputs(" \x80", stderr);
  } else if (*mode == "hang") {
    std::this_thread::sleep_for(std::chrono::hours(1));
  }
  std::exit(0);
}();

std::string run_child(const std::string& mode, double timeout = 60) {
  qvtest::ScopedEnv child(kChildVar, mode);
  return helpers::run_out({qvtest::utf8(platform::executable_path())}, timeout);
}

TEST(RunOut, StandardErrorFollowsStandardOutputWhole) {
  EXPECT_EQ(run_child("streams"),
            std::string(kBig, 'o') + std::string(kBig + 1, 'e'));
}

TEST(RunOut, OutputThatIsNotUtf8ReadsAsWindows1256) {
  EXPECT_EQ(run_child("cp1256"), "ال ok €");
}

TEST(RunOut, ATimeOutEndsTheChildAndRaises) {
  EXPECT_THROW(run_child("hang", 1), helpers::TimeoutError);
}

TEST(RunOut, AStringRunsThroughTheCommandInterpreter) {
  // "&&" means something to cmd.exe and sh alike; echo alone would print
  // it.
  std::string got = helpers::run_out("echo first&& echo second");
  std::erase(got, '\r');
  EXPECT_EQ(got, "first\nsecond\n");
}

TEST(DecodeCp1256, EveryByteBecomesItsCharacter) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {"plain ASCII 123", "plain ASCII 123"},
      {"\xC7\xE1\xDA\xD1\xC8\xED\xC9", "العربية"},
      {"\x80\x81\xFF", "€پے"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::decode_cp1256(c.bytes), c.text) << c.text;
  }
}

TEST(ParamWords, JoinedWordsComeBackUnchanged) {
  const std::vector<std::string> words = {
      "plain",       "with space", "",          "quote\"inside",
      "back\\slash", "trail\\",    "tab\there", "\"both ends\"",
      "عربي بمسافة", "a\\\\\"b c",
  };
  EXPECT_EQ(platform::param_words(platform::join_params(words)), words);
  EXPECT_EQ(platform::param_words(""), std::vector<std::string>{});
  EXPECT_EQ(platform::param_words("/c  \"a b\" c"),
            (std::vector<std::string>{"/c", "a b", "c"}));
}

TEST(HostsCopyCommand, NamesOnlyTheTwoPathsEachAsOneWord) {
  qvtest::TempDir dir;
  fs::path tmp = dir.path() / "hosts_0a1b2c";
  fs::path hosts = dir.path() / "etc dir" / "hosts";
  platform::ElevatedCommand cmd = platform::hosts_copy_command(tmp, hosts);
  std::vector<std::string> words = platform::param_words(cmd.params);
  // The prepared file is named for the copy and for the deletion.
  EXPECT_GE(std::count(words.begin(), words.end(), qvtest::utf8(tmp)), 1);
  EXPECT_EQ(std::count(words.begin(), words.end(), qvtest::utf8(hosts)), 1);
}

TEST(RunOut, AProgramThatCannotBeStartedRaises) {
  EXPECT_THROW(helpers::run_out({"qv-no-such-program-7f3a"}),
               std::system_error);
  EXPECT_THROW(helpers::run_out(std::vector<std::string>{}), std::system_error);
}

TEST(PsJson, GivesAListWhateverTheShape) {
  // PowerShell itself, asked without ps_json: stand-ins that start but do
  // nothing (Wine has one) count as missing.
  std::string probe;
  try {
    probe = helpers::run_out({platform::powershell_program(), "-NoProfile",
                              "-Command", "Write-Output probe"});
  } catch (const std::system_error&) {
  }
  if (probe.rfind("probe", 0) != 0) {
    GTEST_SKIP() << "no working PowerShell";
  }
  struct Case {
    std::string command;
    std::vector<Json> objects;
  };
  const Case cases[] = {
      {"@()", {}},
      {"[pscustomobject]@{name='واحد'; n=1}",
       {Json::parse(R"({"name":"واحد","n":1})")}},
      {"[pscustomobject]@{a=1},[pscustomobject]@{a=2}",
       {Json::parse(R"({"a":1})"), Json::parse(R"({"a":2})")}},
      {"'just text'", {Json("just text")}},
      {"Write-Output 'not json{' | Out-String | Write-Host", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(helpers::ps_json(c.command), c.objects) << c.command;
  }
}

TEST(AppCommand, IsTheQuotedPathOfThisProgram) {
  std::string cmd = helpers::app_command();
  ASSERT_GE(cmd.size(), 3u);
  EXPECT_EQ(cmd.front(), '"');
  EXPECT_EQ(cmd.back(), '"');
  std::string path = cmd.substr(1, cmd.size() - 2);
  EXPECT_EQ(path, qvtest::utf8(platform::executable_path()));
  EXPECT_TRUE(fs::is_regular_file(qvtest::u8path(path)));
}

TEST(NormalPath, StepsAndDoubledSeparatorsGoWithTheSystemsSeparator) {
  EXPECT_EQ(platform::normal_path("a/./b//../c/"),
            qvtest::utf8(fs::path("a") / "c"));
  EXPECT_EQ(platform::normal_path("./x/.."), ".");
}

TEST(OpenPath, AMissingPathRaises) {
  qvtest::TempDir dir;
  EXPECT_THROW(helpers::open_path(qvtest::utf8(dir.path() / "missing.txt")),
               std::system_error);
}

TEST(Recycle, AMissingItemIsFalseAndTheSystemsReasonIsLogged) {
  qvtest::TempDir dir;
  qvtest::ScopedEnv appdata("APPDATA", qvtest::utf8(dir.path()));
  const std::string missing = qvtest::utf8(dir.path() / "secret-item.txt");
  EXPECT_FALSE(helpers::recycle(missing));
  const std::string log = qvtest::read_file(helpers::log_file()).value_or("");
  // One line with the reason the system gave, and not the path.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  const std::size_t at = log.find(" recycle: ");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_GT(log.size(), at + std::string(" recycle: ").size() + 1) << log;
  EXPECT_EQ(log.find("secret-item"), std::string::npos) << log;
  EXPECT_FALSE(helpers::recycle("qv-missing-relative-7f3a/item.txt"));
  EXPECT_FALSE(helpers::recycle(""));
}

}  // namespace
