// The system command wrappers on POSIX: commands through /bin/sh and
// without a shell, output order and decoding, time-outs, elevation
// through a stand-in pkexec on PATH, the hosts copy with hostile names,
// and the trash.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "helpers/system/system_commands.h"
#include "platform/file_manager.h"
#include "platform/hosts.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using helpers::run_out;
using Strings = std::vector<std::string>;

using qvtest::ScopedCwd;

Strings names_in(const fs::path& dir) {
  Strings names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// True while `pid` runs: it exists and is not a zombie waiting for its
// parent.
bool running(pid_t pid) {
  if (::kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  std::size_t paren = line.rfind(')');
  return paren == std::string::npos || paren + 2 >= line.size() ||
         line[paren + 2] != 'Z';
}

void write_script(const fs::path& path, const std::string& body) {
  qvtest::write_file(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
}

// The file's content once something started elsewhere has written it;
// the bound only keeps a broken start from hanging the test.
std::optional<std::string> wait_for(const fs::path& file) {
  for (int i = 0; i < 3000; ++i) {
    if (auto text = qvtest::read_file(file); text && !text->empty()) {
      return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(RunOutPosix, AStringRunsThroughTheShell) {
  struct Case {
    std::string command;
    std::string output;
  };
  const Case cases[] = {
      {"echo hello | tr a-z A-Z", "HELLO\n"},
      {"echo out; echo err >&2; exit 3", "out\nerr\n"},
      {"x=1 && test $x = 1 && echo and", "and\n"},
      // Standard input is the null device, not our terminal.
      {"cat", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(run_out(c.command), c.output);
}

TEST(RunOutPosix, AListRunsTheProgramWithoutAShell) {
  qvtest::TempDir dir;
  ScopedCwd cwd(dir.path());
  const std::string arg = "a | tr a-z A-Z; $(touch x) `touch y` > z & '\"";
  EXPECT_EQ(run_out({"echo", arg}), arg + "\n");
  EXPECT_EQ(names_in(dir.path()), Strings{});
  EXPECT_EQ(run_out(Strings{"sh", "-c", "echo \"$1\"", "sh", "$HOME"}),
            "$HOME\n");
}

TEST(RunOutPosix, StandardErrorFollowsStandardOutputWhole) {
  // Far more than a pipe holds on either stream: a reader of one stream
  // at a time would wait forever on a child blocked writing the other.
  const std::size_t n = 300000;
  std::string got =
      run_out("head -c " + std::to_string(n) + " /dev/zero | tr '\\0' e >&2; " +
              "printf o; head -c " + std::to_string(n - 1) +
              " /dev/zero | tr '\\0' o; printf e >&2");
  EXPECT_EQ(got, std::string(n, 'o') + std::string(n + 1, 'e'));
}

TEST(RunOutPosix, OutputThatIsNotUtf8ReadsAsWindows1256) {
  struct Case {
    Strings argv;
    std::string text;
  };
  const Case cases[] = {
      {{"printf", "\\307\\341\\332\\321\\310\\355\\311"}, "العربية"},
      {{"printf", "\\330\\247\\331\\204"}, "ال"},  // valid UTF-8 stays
      {{"sh", "-c", "printf 'ok '; printf '\\200' >&2"}, "ok €"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_out(c.argv), c.text);
}

TEST(RunOutPosix, StartFailuresRaise) {
  qvtest::TempDir dir;
  fs::path not_exec = dir.path() / "plain.txt";
  qvtest::write_file(not_exec, "echo hi\n");
  for (const std::string& program :
       {(dir.path() / "missing").string(), not_exec.string()}) {
    EXPECT_THROW(run_out({program}), std::system_error) << program;
  }
}

TEST(RunOutPosix, TimeOutEndsTheCommandAndWhatItStartedThenRaises) {
  qvtest::TempDir dir;
  fs::path pids = dir.path() / "pids";
  EXPECT_THROW(run_out("sleep 60 & echo $! > '" + pids.string() +
                           "'; echo $$ >> '" + pids.string() + "'; wait",
                       3),
               helpers::TimeoutError);
  std::ifstream in(pids);
  pid_t sleeper = 0, shell = 0;
  ASSERT_TRUE(in >> sleeper >> shell);
  // The kill is sent before run_out raises; the kernel finishes the exit
  // of each process on its own time, so allow it a moment.
  for (int i = 0; i < 500 && (running(shell) || running(sleeper)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(running(shell));
  EXPECT_FALSE(running(sleeper));

  EXPECT_THROW(run_out({"sleep", "60"}, 0.2), helpers::TimeoutError);
}

TEST(ParamWordsPosix, ShellQuotingWithoutExpansion) {
  struct Case {
    std::string params;
    Strings words;
  };
  const Case cases[] = {
      {"a  b\tc\nd", {"a", "b", "c", "d"}},
      {"'it'\\''s' \"$HOME\" `x` $(y) ; & | > #c",
       {"it's", "$HOME", "`x`", "$(y)", ";", "&", "|", ">", "#c"}},
      {"\"a\\\"b\\\\c\\d\" 'x\\y'", {"a\"b\\c\\d", "x\\y"}},
      {"a\\ b '' \"\"", {"a b", "", ""}},
      {"line\\\ncontinued", {"linecontinued"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::param_words(c.params), c.words) << c.params;
  }
  EXPECT_THROW(platform::param_words("'open"), std::invalid_argument);
  EXPECT_THROW(platform::param_words("\"open"), std::invalid_argument);
}

TEST(NormalPathPosix, TheRootStays) {
  EXPECT_EQ(platform::normal_path("/x/../y"), "/y");
  EXPECT_EQ(platform::normal_path("/"), "/");
}

// Elevation through stand-ins for pkexec: one that lets the program run
// as pkexec does after a granted prompt, one that refuses as a dismissed
// prompt does.
class ElevationPosixTest : public ::testing::Test {
 protected:
  void use_pkexec(const std::string& body) {
    write_script(bin_.path() / "pkexec", body);
  }
  qvtest::TempDir bin_;
  qvtest::TempDir work_;
  qvtest::ScopedEnv path_{"PATH", qvtest::utf8(bin_.path()) + ":/usr/bin:/bin"};
};

TEST_F(ElevationPosixTest, GrantedStartsTheProgramAndDoesNotWaitForIt) {
  use_pkexec("exec \"$@\"\n");
  fs::path marker = work_.path() / "marker";
  fs::path go = work_.path() / "go";
  // The program waits for a file the test writes only after the call has
  // returned: a call that waited for the program would never return.
  EXPECT_TRUE(helpers::run_as_admin(
      "/bin/sh", platform::join_params(
                     {"-c",
                      "while [ ! -e \"$1\" ]; do sleep 0.05; done; "
                      "echo \"$2\" > \"$3\"",
                      "sh", go.string(), "it's $done", marker.string()})));
  qvtest::write_file(go, "");
  EXPECT_EQ(wait_for(marker), "it's $done\n");
}

TEST_F(ElevationPosixTest, RefusedOrMissingIsFalseAndStartsNothing) {
  fs::path marker = work_.path() / "marker";
  std::string params =
      platform::join_params({"-c", "echo ran > \"$1\"", "sh", marker.string()});
  for (int code : {126, 127}) {
    use_pkexec("exit " + std::to_string(code) + "\n");
    EXPECT_FALSE(helpers::run_as_admin("/bin/sh", params)) << code;
  }
  fs::remove(bin_.path() / "pkexec");
  {
    qvtest::ScopedEnv only_ours("PATH", qvtest::utf8(bin_.path()));
    EXPECT_FALSE(helpers::run_as_admin("/bin/sh", params));
    EXPECT_FALSE(helpers::admin_cmd("echo ran > '" + marker.string() + "'"));
  }
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(helpers::run_as_admin("/bin/sh", "'unterminated"));
}

TEST_F(ElevationPosixTest, AdminCmdRunsTheCommandTextThroughTheShell) {
  use_pkexec("exec \"$@\"\n");
  fs::path marker = work_.path() / "marker";
  EXPECT_TRUE(helpers::admin_cmd(
      "echo one | tr a-z A-Z > '" + marker.string() + "'", false));
  EXPECT_EQ(wait_for(marker), "ONE\n");
}

TEST_F(ElevationPosixTest, HostsCopyTakesHostileNamesAsNamesOnly) {
  use_pkexec("exec \"$@\"\n");
  ScopedCwd cwd(work_.path());
  const std::string names[] = {
      "a b 'c' \"d\" $(touch pwned) `touch pwned2`; rm -rf x & |",
      "-n\nnewline",
      "--",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fs::path dir = work_.path() / "d";
    fs::create_directory(dir);
    fs::path tmp = dir / ("hosts_" + name);
    fs::path hosts = dir / ("etc " + name);
    qvtest::write_file(tmp, "new\n");
    qvtest::write_file(hosts, "old\n");
    platform::ElevatedCommand copy = platform::hosts_copy_command(tmp, hosts);
    EXPECT_EQ(platform::param_words(copy.params).back(), hosts.string());
    ASSERT_TRUE(helpers::run_as_admin(copy.exe, copy.params));
    for (int i = 0; i < 3000 && fs::exists(tmp); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(qvtest::read_file(hosts), "new\n");
    EXPECT_EQ(names_in(dir), Strings{hosts.filename().string()});
    EXPECT_EQ(names_in(work_.path()), Strings{"d"});
    fs::remove_all(dir);
  }
}

TEST(PsJsonPosix, WithoutPwshTheStartFailureRaises) {
  qvtest::TempDir empty;
  qvtest::ScopedEnv path("PATH", qvtest::utf8(empty.path()));
  EXPECT_THROW(helpers::ps_json("1"), std::system_error);
}

TEST(PsJsonPosix, RepliesAreReadLikeAnyOutsideJson) {
  // A stand-in pwsh that prints the file named by the test.
  qvtest::TempDir bin;
  const fs::path reply = bin.path() / "reply";
  write_script(bin.path() / "pwsh", "exec cat '" + reply.string() + "'\n");
  qvtest::ScopedEnv path("PATH", qvtest::utf8(bin.path()) + ":/usr/bin:/bin");
  struct Case {
    std::string printed;
    std::vector<helpers::Json> objects;
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {"\xEF\xBB\xBF[{\"a\":1}]", {helpers::Json::parse(R"({"a":1})")}},
      {"\xEF\xBB\xBF", {}},
      {deep, {}},
      {"{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}", {}},
  };
  for (const Case& c : cases) {
    qvtest::write_file(reply, c.printed);
    EXPECT_EQ(helpers::ps_json("x"), c.objects) << c.printed.substr(0, 20);
  }
}

TEST(RecyclePosix, AnItemGoesToTheTrashOfTheUsersDataFolder) {
  qvtest::TempDir home;
  // GLib reads these once, at its first use in the process.
  qvtest::ScopedEnv home_env("HOME", qvtest::utf8(home.path()));
  qvtest::ScopedEnv data_env("XDG_DATA_HOME",
                             qvtest::utf8(home.path() / "data"));
  ScopedCwd cwd(home.path());
  qvtest::write_file(home.path() / "note.txt", "x");
  // Relative, resolved against the current folder.
  if (!helpers::recycle("./sub/../note.txt")) {
    GTEST_SKIP() << "no trash on this file system";
  }
  EXPECT_FALSE(fs::exists(home.path() / "note.txt"));
  EXPECT_EQ(
      qvtest::read_file(home.path() / "data" / "Trash" / "files" / "note.txt"),
      "x");
  EXPECT_FALSE(helpers::recycle("note.txt"));
}

}  // namespace
