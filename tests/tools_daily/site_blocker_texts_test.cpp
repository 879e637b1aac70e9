// What must not change from one version to the next, written out as
// literals: the markers of the block in the hosts file (a later version
// must find an earlier one's block to remove it) and the texts the page
// shows. The fixtures are hosts files as this version writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/test_env.h"
#include "tools_daily/site_blocker_fixture.h"

namespace {

using namespace sbtest;

std::string fixture(const std::string& name) {
  return qvtest::read_file(fs::path(QV_FIXTURES_DIR) / name).value_or("");
}

constexpr std::string_view kStart = "# >>> Velmora blocker";
constexpr std::string_view kEnd = "# <<< Velmora blocker";

TEST(SiteBlockerFormat, TheMarkersAreTheOnesEveryVersionWrote) {
  EXPECT_EQ(hosts_block::START, "# >>> Velmora blocker");
  EXPECT_EQ(hosts_block::END, "# <<< Velmora blocker");
}

class WrittenHostsTest : public SiteBlockerTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(WrittenHostsTest, UnblockRemovesTheBlockByteForByte) {
  const std::string written = fixture(GetParam());
  const std::size_t at = written.find(kStart);
  ASSERT_NE(at, std::string::npos) << GetParam();
  ASSERT_TRUE(written.ends_with(std::string(kEnd) + "\r\n") ||
              written.ends_with(std::string(kEnd) + "\n"));
  hosts_holds(written);
  SiteBlocker& tool = start();
  EXPECT_EQ(tool.blocked().size(), 18u);
  tool.unblock();
  EXPECT_EQ(hosts_bytes(), written.substr(0, at));
  EXPECT_EQ(tool.blocked(), Strings{});
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenHostsTest,
                         ::testing::Values("hosts_blocked_windows",
                                           "hosts_blocked_linux"));

TEST_F(SiteBlockerTest, BlockWritesTheFileThisVersionWrote) {
  // CR LF is the line end on Windows, LF elsewhere.
  const std::string written =
      fixture(EOL == "\r\n" ? "hosts_blocked_windows" : "hosts_blocked_linux");
  const std::size_t at = written.find(kStart);
  ASSERT_NE(at, std::string::npos);
  hosts_holds(written.substr(0, at));
  start().block();
  EXPECT_EQ(hosts_bytes(), written);
}

TEST_F(SiteBlockerTest, TheBoxShowsTheseTexts) {
  hosts_holds("");
  SiteBlocker& tool = start();
  EXPECT_EQ(box_text(), "مفيش مواقع مقفولة.");
  tool.block();
  EXPECT_EQ(box_text(), "جاري القفل...");
  wait_for_reread("جاري القفل...");
  EXPECT_TRUE(box_text().starts_with("المقفول دلوقتي:\nfacebook.com  "))
      << box_text();
  tool.unblock();
  EXPECT_EQ(box_text(), "جاري الفتح...");
}

TEST_F(SiteBlockerTest, OnlyARefusalShowsTheRefusalText) {
  const std::string before = "127.0.0.1 localhost\n";
  hosts_holds(before);
  SiteBlocker& tool = start();
  struct Case {
    Elevation mode;
    std::string shown;
  };
  for (const Case& c :
       {Case{Elevation::refuse, "اتلغى — لازم توافق على طلب الويندوز"},
        Case{Elevation::fail,
             "مقدرتش أطلب صلاحية المسؤول، فماغيّرتش ملف hosts."}}) {
    mode_ = c.mode;
    for (auto press : {&SiteBlocker::block, &SiteBlocker::unblock}) {
      (tool.*press)();
      EXPECT_EQ(box_text(), c.shown);
      EXPECT_EQ(hosts_bytes(), before);
      EXPECT_EQ(temp_files(), Strings{});
    }
  }
}

TEST(SiteBlockerTexts, ThePageIsWordedSo) {
  const std::pair<std::string_view, std::string_view> texts[] = {
      {SiteBlocker::name, "حاجب المواقع المشتتة"},
      {SiteBlocker::DESCRIPTION,
       "اقفل المواقع اللي بتضيّع وقتك أثناء المذاكرة أو الشغل، على كل "
       "المتصفحات مرة واحدة. الويندوز هيطلب موافقتك لأن التغيير بيتعمل في "
       "إعدادات النظام."},
      {SiteBlocker::CUSTOM_LABEL, "مواقع تانية (افصل بمسافة):"},
      {SiteBlocker::BLOCK_TEXT, "🚫 اقفل"},
      {SiteBlocker::UNBLOCK_TEXT, "✅ افتح كل المواقع"},
      {SiteBlocker::HINT, "لو موقع لسه فاتح: اقفل المتصفح وافتحه تاني."},
      {SiteBlocker::WARN_TITLE, "تنبيه"},
      {SiteBlocker::WARN_EMPTY, "اختار مواقع"},
  };
  for (const auto& [text, literal] : texts) EXPECT_EQ(text, literal);
}

}  // namespace
