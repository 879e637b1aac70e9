// SiteBlocker through real Tk (site_blocker_fixture.h).
#include "tools_daily/site_blocker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "tools_daily/site_blocker_fixture.h"

namespace {

using namespace sbtest;

TEST_F(SiteBlockerTest, InitialTicksBlockSixDomainsAndListEighteenNames) {
  hosts_holds("127.0.0.1 localhost\n");
  SiteBlocker& tool = start();
  EXPECT_EQ(box_text(), SiteBlocker::NOTHING_BLOCKED);
  EXPECT_EQ(tool.domains(), kInitialDomains);

  tool.block();
  std::string bytes = *hosts_bytes();
  EXPECT_EQ(bytes,
            "127.0.0.1 localhost" + EOL + EOL + block_of(kInitialDomains));
  EXPECT_EQ(count(bytes, "0.0.0.0 "), 24u);
  EXPECT_EQ(asked_, Strings{"flush"});
  EXPECT_EQ(box_text(), SiteBlocker::BLOCKING);

  wait_for_reread(std::string(SiteBlocker::BLOCKING));
  Strings names = tool.blocked();
  EXPECT_EQ(names.size(), 18u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.front(), "facebook.com");
  EXPECT_EQ(box_text(), listing(names));
}

TEST_F(SiteBlockerTest, SkippedSitesAreNamedInTheBoxUntilUnblock) {
  hosts_holds("");
  SiteBlocker& tool = start();
  untick_all();
  tool.custom.set("example.com 1.2.3.4 مثال.com");
  tool.block();
  const std::string skipped =
      "\n" + std::string(SiteBlocker::SKIPPED) + "  1.2.3.4  مثال.com";
  EXPECT_EQ(box_text(), std::string(SiteBlocker::BLOCKING) + skipped);
  wait_for_reread(std::string(SiteBlocker::BLOCKING) + skipped);
  EXPECT_EQ(
      box_text(),
      listing({"example.com", "m.example.com", "web.example.com"}) + skipped);
  tool.unblock();
  EXPECT_EQ(box_text(), SiteBlocker::UNBLOCKING);
}

TEST_F(SiteBlockerTest, TypedSitesJoinThePresetsOnce) {
  SiteBlocker& tool = start();
  untick_all();
  tool.checks[1].second.set(true);
  tool.custom.set(
      "https://WWW.Example.com/path example.com www.instagram.com nodot "
      "www.www.example.com");
  EXPECT_EQ(tool.domains(),
            (Strings{"instagram.com", "example.com", "www.example.com"}));
}

TEST_F(SiteBlockerTest, EachPressWritesOneBlockFromThePresentChoice) {
  hosts_holds("# top\n");
  SiteBlocker& tool = start();
  tool.block();
  const std::string first = *hosts_bytes();
  tool.block();
  EXPECT_EQ(hosts_bytes(), first);
  EXPECT_EQ(count(first, hosts_block::START), 1u);

  tool.checks[0].second.set(false);  // Facebook
  tool.block();
  std::string bytes = *hosts_bytes();
  EXPECT_EQ(bytes,
            "# top" + EOL + EOL +
                block_of({"instagram.com", "tiktok.com", "tiktokv.com"}));
  EXPECT_EQ(count(bytes, "facebook"), 0u);
}

TEST_F(SiteBlockerTest, BlockThenUnblockLeavesTheTextAndOneEmptyLine) {
  const std::string earlier[] = {"A\nB\n", "A\nB", "A\r\nB\r\n\r\n\n", ""};
  for (const std::string& text : earlier) {
    SCOPED_TRACE(text);
    hosts_holds(text);
    SiteBlocker& tool = start();
    tool.block();
    tool.unblock();
    EXPECT_EQ(hosts_bytes(), trimmed(text) + EOL + EOL);
    EXPECT_EQ(box_text(), SiteBlocker::UNBLOCKING);
  }
}

TEST_F(SiteBlockerTest,
       AMissingHostsFileIsCreatedWithTwoEmptyLinesAndTheBlock) {
  SiteBlocker& tool = start();
  EXPECT_EQ(box_text(), SiteBlocker::NOTHING_BLOCKED);
  tool.block();
  EXPECT_EQ(hosts_bytes(), EOL + EOL + block_of(kInitialDomains));
}

TEST_F(SiteBlockerTest, BytesOutsideTheBlockSurviveExactly) {
  // Mixed line ends, a tab, bytes that are not UTF-8, Arabic, a lone CR
  // and no line end at the end.
  const std::string outside =
      "# comment\r\n127.0.0.1\tlocalhost\n\xff\xfe\x80 raw \xc3(\r\n"
      "::1 ip6 # تعليق\rlast line";
  hosts_holds(outside);
  SiteBlocker& tool = start();
  tool.block();
  std::string bytes = *hosts_bytes();
  EXPECT_EQ(bytes.substr(0, outside.size()), outside);
  EXPECT_EQ(bytes.substr(outside.size()),
            EOL + EOL + block_of(kInitialDomains));
  tool.unblock();
  EXPECT_EQ(hosts_bytes(), outside + EOL + EOL);
}

TEST_F(SiteBlockerTest, TwoHandMadeBlocksListTheFirstAndBothGo) {
  const std::string top = "top\n";
  const std::string first = std::string(hosts_block::START) +
                            "\n  \n# note\n0.0.0.0\n0.0.0.0 b.com\n"
                            "0.0.0.0 www.b.com\n0.0.0.0   a.com extra\n" +
                            std::string(hosts_block::END) + "\n";
  const std::string second = std::string(hosts_block::START) +
                             "\r\n0.0.0.0 z.com\r\n" +
                             std::string(hosts_block::END) + "\r\n";
  hosts_holds(top + first + "mid\n" + second + "end\n");
  SiteBlocker& tool = start();
  EXPECT_EQ(tool.blocked(), (Strings{"a.com", "b.com"}));
  EXPECT_EQ(box_text(), listing({"a.com", "b.com"}));

  // Unblocking removes the blocks and changes nothing else.
  tool.unblock();
  EXPECT_EQ(hosts_bytes(), "top\nmid\nend\n");

  hosts_holds(top + first + "mid\n" + second + "end\n");
  tool.block();
  EXPECT_EQ(hosts_bytes(),
            "top\nmid\nend" + EOL + EOL + block_of(kInitialDomains));
}

TEST_F(SiteBlockerTest, RefusedElevationChangesNothingAndRemovesTheCopy) {
  const std::string before = "127.0.0.1 localhost\n";
  hosts_holds(before);
  mode_ = Elevation::refuse;
  SiteBlocker& tool = start();
  tool.block();
  EXPECT_EQ(box_text(), SiteBlocker::REFUSED);
  tool.unblock();
  EXPECT_EQ(box_text(), SiteBlocker::REFUSED);
  EXPECT_EQ(hosts_bytes(), before);
  EXPECT_EQ(temp_files(), Strings{});
  EXPECT_EQ(asked_.size(), 2u);
  wait_for_reread(std::string(SiteBlocker::REFUSED));
  EXPECT_EQ(box_text(), SiteBlocker::NOTHING_BLOCKED);
}

TEST_F(SiteBlockerTest, AcceptedElevationCopiesAFreshTemporaryFile) {
  const std::string before = "127.0.0.1 localhost\n";
  hosts_holds(before);
  mode_ = Elevation::accept;
  SiteBlocker& tool = start();
  tool.block();
  EXPECT_EQ(box_text(), SiteBlocker::BLOCKING);
  // The elevated command has not run: the copy waits for it.
  EXPECT_EQ(hosts_bytes(), before);
  Strings files = temp_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0], std::regex("hosts_[0-9a-f]{6}")));
  fs::path tmp = temp_.path() / files[0];
  EXPECT_EQ(qvtest::read_file(tmp),
            "127.0.0.1 localhost" + EOL + EOL + block_of(kInitialDomains));
  platform::ElevatedCommand copy = platform::hosts_copy_command(tmp, hosts_);
  EXPECT_EQ(asked_, Strings{copy.exe + " " + copy.params});

  // A second press never reuses a name that exists.
  tool.block();
  EXPECT_EQ(temp_files().size(), 2u);
}

TEST_F(SiteBlockerTest, TheElevatedCommandPutsTheCopyInPlace) {
  hosts_holds("127.0.0.1 localhost\n");
  mode_ = Elevation::run;
  SiteBlocker& tool = start();
  tool.block();
  EXPECT_EQ(hosts_bytes(),
            "127.0.0.1 localhost" + EOL + EOL + block_of(kInitialDomains));
  EXPECT_EQ(temp_files(), Strings{});
  tool.unblock();
  EXPECT_EQ(hosts_bytes(), "127.0.0.1 localhost" + EOL + EOL);
  EXPECT_EQ(temp_files(), Strings{});
}

TEST_F(SiteBlockerTest, NoSiteChosenWarnsAndChangesNothing) {
  const struct {
    const char* what;
    const char* earlier;  // typed for a block before, when not null
    const char* typed;
  } cases[] = {
      {"nothing ticked or typed", nullptr, ""},
      {"only pieces that name no site", nullptr, "nodot /path.com"},
      {"nothing chosen after a block that left a piece out",
       "example.com nodot", "/path.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hosts_holds("x\n");
    SiteBlocker& tool = start();
    if (c.earlier != nullptr) {
      untick_all();
      tool.custom.set(c.earlier);
      tool.block();
    }
    const std::optional<std::string> hosts_before = hosts_bytes();
    const std::string box_before = box_text();
    dialogs_->asked.clear();
    asked_.clear();
    untick_all();
    tool.custom.set(c.typed);
    tool.block();
    EXPECT_EQ(dialogs_->asked, Strings{"warning|تنبيه|اختار مواقع"});
    EXPECT_EQ(hosts_bytes(), hosts_before);
    EXPECT_EQ(box_text(), box_before);
    EXPECT_EQ(asked_, Strings{});
  }
}

TEST_F(SiteBlockerTest, AHostsFileThatCannotBeReadIsNeverRewritten) {
  // A folder where the file should be: it exists but reads as nothing.
  fs::create_directory(hosts_);
  for (Elevation mode : {Elevation::admin, Elevation::accept}) {
    mode_ = mode;
    SiteBlocker& tool = start();
    tool.block();
    EXPECT_EQ(box_text(), SiteBlocker::UNREADABLE);
    tool.box.delete_range("1.0", "end");
    tool.unblock();
    EXPECT_EQ(box_text(), SiteBlocker::UNREADABLE);
  }
  EXPECT_TRUE(fs::is_directory(hosts_));
  EXPECT_EQ(asked_, Strings{});
  EXPECT_EQ(temp_files(), Strings{});
}

TEST_F(SiteBlockerTest, AFailedDirectWriteIsShownNotThrown) {
  hosts_holds("keep\n");
  fs::permissions(hosts_, fs::perms::owner_read, fs::perm_options::replace);
  if (std::ofstream(hosts_, std::ios::app)) {
    fs::permissions(hosts_, fs::perms::owner_all, fs::perm_options::replace);
    GTEST_SKIP() << "this process writes into read-only files";
  }
  SiteBlocker& tool = start();
  tool.block();
  EXPECT_EQ(box_text(), SiteBlocker::WRITE_FAILED);
  fs::permissions(hosts_, fs::perms::owner_all, fs::perm_options::replace);
  EXPECT_EQ(hosts_bytes(), "keep\n");
  EXPECT_EQ(asked_, Strings{});
}

}  // namespace
