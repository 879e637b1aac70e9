// The brand header and the footer on real Tk: the logo by scaling, the
// brand text, the donate button, link labels, the footer's rights lines
// and its links, redrawn once when a real local server gives new ones.
#include "common/frame.h"

#include <gtest/gtest.h>

#include "common/frame_env.h"
#include "common/frame_internal.h"
#include "common/identity.h"
#include "common/links.h"
#include "common/links_internal.h"
#include "support/test_env.h"
#include "settings/settings.h"
#include "support/tk_fixture.h"
#include "toolkit/widgets.h"

namespace {

using common::Links;
using qvtest::FrameEnvironment;

::testing::Environment* const kFrame =
    ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

std::string page_reply(const std::string& html) {
  return helpers::Json::array(
             {helpers::Json{{"content", helpers::Json{{"rendered", html}}}}})
      .dump();
}

class FrameTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    previous_opener_ = common::set_url_opener(
        [this](const std::string& url) { opened_.push_back(url); });
    std::filesystem::remove(common::_cache_file());
    common::set_bundle_dir(FrameEnvironment::get().bundle());
    // By default the links page has nothing to give.
    server().set_handler(qvtest::reply(404, "{}"));
  }
  void TearDown() override {
    common::set_url_opener(std::move(previous_opener_));
    common::set_bundle_dir(FrameEnvironment::get().bundle());
    TkTest::TearDown();
  }
  static qvtest::HttpsTestServer& server() {
    return FrameEnvironment::get().server();
  }
  static std::vector<std::string> texts(const tk::Widget& parent) {
    std::vector<std::string> out;
    for (const tk::Widget& w : parent.children()) out.push_back(w.cget("text"));
    return out;
  }
  static std::vector<std::string> pack_slaves(const tk::Widget& w) {
    return tk::call_list({"pack", "slaves", w});
  }
  static tk::Widget widget(const std::string& path) {
    return *tk::widget_for_path(path);
  }
  static void click(const tk::Widget& w) {
    w.event_generate("<Button-1>", {{"x", 2}, {"y", 2}});
    tk::update();
  }

  std::vector<std::string> opened_;
  common::UrlOpener previous_opener_;
};

TEST_F(FrameTest, LogoSizeFollowsTheScreenScaling) {
  const std::string saved = tk::call({"tk", "scaling"});
  // The logos are 150, 225 and 300 pixels wide at heights 34, 51, 68.
  const std::pair<double, int> cases[] = {{1.0, 34}, {1.5, 51}, {2.0, 68}};
  for (auto [scale, height] : cases) {
    tk::call({"tk", "scaling", scale * 96.0 / 72.0});
    std::optional<tk::PhotoImage> logo = common::brand_image(root_);
    ASSERT_TRUE(logo.has_value()) << scale;
    EXPECT_EQ(logo->height(), height) << scale;
    EXPECT_GT(logo->width(), height) << "the logo, not the mark";
    std::optional<tk::PhotoImage> mark = common::brand_image(root_, "mark");
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->width(), height);
  }
  tk::call({"tk", "scaling", std::stod(saved)});
  common::set_bundle_dir(FrameEnvironment::get().scratch() / "nowhere");
  EXPECT_FALSE(common::brand_image(root_).has_value());
}

TEST_F(FrameTest, HeaderWithTheLogo) {
  tk::Widget left = common::brand_header(root_, "ملاحظات سريعة", "أدوات يومية");
  settle();
  std::vector<std::string> top = pack_slaves(root_);
  ASSERT_EQ(top.size(), 2u);
  tk::Widget bar = widget(top[0]);
  tk::Widget line = widget(top[1]);
  EXPECT_EQ(bar.cget("background"), theme::SIDE);
  EXPECT_EQ(line.cget("background"), theme::LINE);
  EXPECT_EQ(line.winfo_int("height"), 1);
  EXPECT_EQ(line.winfo_int("width"), bar.winfo_int("width"));

  // Packed at the right: logo, vertical line, names; the left frame last.
  std::vector<std::string> in_bar = pack_slaves(bar);
  ASSERT_EQ(in_bar.size(), 4u);
  tk::Widget logo = widget(in_bar[0]);
  EXPECT_NE(logo.cget("image"), "");
  EXPECT_EQ(logo.cget("cursor"), "hand2");
  const std::string info = tk::call({"pack", "info", logo});
  EXPECT_NE(info.find("-padx {10 16} -pady 10"), std::string::npos) << info;
  EXPECT_NE(info.find("-side right"), std::string::npos) << info;
  EXPECT_EQ(widget(in_bar[1]).winfo_int("width"), 1);
  tk::Widget names = widget(in_bar[2]);
  EXPECT_EQ(texts(names),
            (std::vector<std::string>{"ملاحظات سريعة", "أدوات يومية"}));
  EXPECT_EQ(in_bar[3], left.path());
  // Right to left: the logo at the right edge, the names left of it.
  EXPECT_GT(logo.winfo_int("x"), names.winfo_int("x"));
  EXPECT_LT(left.winfo_int("x"), names.winfo_int("x"));

  click(logo);
  EXPECT_EQ(opened_, (std::vector<std::string>{settings::site_url()}));
}

TEST_F(FrameTest, WithoutImagesTheBrandNameStandsInAndDoesNothing) {
  qvtest::TempDir empty;
  common::set_bundle_dir(empty.path());
  common::brand_header(root_, "ملاحظات سريعة");
  settle();
  tk::Widget bar = widget(pack_slaves(root_)[0]);
  std::vector<std::string> in_bar = pack_slaves(bar);
  tk::Widget brand = widget(in_bar[0]);
  EXPECT_EQ(brand.cget("text"), common::BRAND);
  EXPECT_EQ(brand.cget("foreground"), theme::ACCENT);
  EXPECT_EQ(tk::split_list(brand.cget("font")),
            (std::vector<std::string>{"Segoe UI Semibold", "15"}));
  click(brand);
  EXPECT_TRUE(opened_.empty());
  // An empty subtitle leaves the title alone.
  EXPECT_EQ(texts(widget(in_bar[2])),
            (std::vector<std::string>{"ملاحظات سريعة"}));
}

TEST_F(FrameTest, DonateButtonOnlyWithAnAddress) {
  // The packed settings have no donate address.
  tk::Widget left = common::brand_header(root_, "t");
  EXPECT_TRUE(left.children().empty());
  // An http address from the cache does not count.
  qvtest::write_file(common::_cache_file(),
                     R"({"links": [], "donate_url": "http://pay.example/"})");
  left = common::brand_header(root_, "t");
  EXPECT_TRUE(left.children().empty());
}

TEST_F(FrameTest, DonateButtonOpensTheAddressKnownAtThePress) {
  qvtest::write_file(common::_cache_file(),
                     R"({"links": [], "donate_url": "https://pay.example/a"})");
  tk::Widget left = common::brand_header(root_, "t");
  ASSERT_EQ(left.children().size(), 1u);
  tk::Widget donate = left.children()[0];
  EXPECT_EQ(donate.widget_command(), "ttk::button");
  EXPECT_EQ(donate.cget("text"), "ساعدنا");  // the packed label
  EXPECT_EQ(donate.cget("style"), "Accent.TButton");
  EXPECT_NE(tk::call({"pack", "info", donate}).find("-padx {0 8}"),
            std::string::npos);
  qvtest::write_file(common::_cache_file(),
                     R"({"links": [], "donate_url": "https://pay.example/b"})");
  donate.call({"invoke"});
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://pay.example/b"}));
}

TEST_F(FrameTest, LinkLabelsHoverAndOpen) {
  tk::Widget panel = tk::make(root_, "frame", {{"background", "#123456"}});
  panel.pack();
  tk::Widget link = common::_link(panel, "الموقع", "https://site.example/");
  tk::Widget red =
      common::_link(panel, "x", "http://plain.example/", "#ff0000",
                    tk::Value(std::vector<tk::Value>{"Segoe UI", 12}));
  link.pack();
  red.pack();
  settle();
  EXPECT_EQ(link.cget("background"), "#123456");
  EXPECT_EQ(link.cget("cursor"), "hand2");
  EXPECT_EQ(link.cget("foreground"), theme::MUTED);
  EXPECT_EQ(tk::split_list(link.cget("font")),
            (std::vector<std::string>{"Segoe UI", "9"}));
  link.event_generate("<Enter>");
  tk::update();
  EXPECT_EQ(link.cget("foreground"), theme::ACCENT);
  link.event_generate("<Leave>");
  tk::update();
  EXPECT_EQ(link.cget("foreground"), theme::MUTED);
  red.event_generate("<Enter>");
  red.event_generate("<Leave>");
  tk::update();
  EXPECT_EQ(red.cget("foreground"), "#ff0000");
  click(link);
  click(red);  // not https: never opened
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://site.example/"}));
}

TEST_F(FrameTest, OpenUrlTakesHttpsOnly) {
  for (const char* url : {"https://a.example/", "http://a.example/",
                          "HTTPS://a.example/", "file:///etc/passwd", "",
                          " https://a.example/", "https://b.example/"}) {
    common::open_url(url);
  }
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://a.example/",
                                               "https://b.example/"}));
}

TEST_F(FrameTest, FooterShowsRightsVersionAndPackedLinks) {
  tk::Widget bar = common::footer(root_);
  settle();
  std::vector<std::string> bottom = pack_slaves(root_);
  ASSERT_EQ(bottom.size(), 2u);
  EXPECT_EQ(bottom[0], bar.path());
  EXPECT_EQ(widget(bottom[1]).winfo_int("height"), 1);
  // The line lies just above the bar.
  EXPECT_EQ(widget(bottom[1]).winfo_int("y") + 1, bar.winfo_int("y"));

  std::vector<std::string> in_bar = pack_slaves(bar);
  ASSERT_EQ(in_bar.size(), 4u);
  EXPECT_EQ(widget(in_bar[0]).cget("text"),
            "© 2026 مالك تجريبي — كل الحقوق محفوظة");
  EXPECT_EQ(widget(in_bar[1]).cget("text"),
            "© 2026 Test Owner. All rights reserved.");
  EXPECT_EQ(widget(in_bar[2]).cget("text"), "v1.1");
  EXPECT_EQ(tk::split_list(widget(in_bar[2]).cget("font")),
            (std::vector<std::string>{"Segoe UI", "8"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(widget(in_bar[i]).cget("foreground"), theme::MUTED);
  }
  // Right to left: Arabic line, Latin line, version.
  EXPECT_GT(widget(in_bar[0]).winfo_int("x"), widget(in_bar[1]).winfo_int("x"));
  EXPECT_GT(widget(in_bar[1]).winfo_int("x"), widget(in_bar[2]).winfo_int("x"));

  tk::Widget box = widget(in_bar[3]);
  EXPECT_EQ(texts(box), (std::vector<std::string>{"أول", "Second"}));
  // The first link stands leftmost.
  EXPECT_LT(box.children()[0].winfo_int("x"), box.children()[1].winfo_int("x"));
  click(box.children()[1]);
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://two.example/"}));
}

TEST_F(FrameTest, FooterRedrawsOnceInPlaceWhenTheRefreshFindsLinks) {
  server().set_handler(
      qvtest::reply(200, page_reply("<p>جديد | https://new.example/</p>"
                                    "<p>Also | https://also.example/</p>"
                                    "<p>ادعمنا | https://pay.example/</p>")));
  tk::Widget left = common::brand_header(root_, "t");
  tk::Widget bar = common::footer(root_);
  const std::vector<std::string> layout = pack_slaves(root_);
  tk::Widget box = widget(pack_slaves(bar).back());
  ASSERT_EQ(texts(box), (std::vector<std::string>{"أول", "Second"}));

  ASSERT_TRUE(qvtest::pump_until(
      [&] { return texts(box).size() == 2 && texts(box)[0] == "جديد"; }));
  EXPECT_EQ(texts(box), (std::vector<std::string>{"جديد", "Also"}));
  EXPECT_EQ(pack_slaves(root_), layout);  // in place
  EXPECT_EQ(pack_slaves(bar).back(), box.path());
  // The donate address found now shows from the next start, not now.
  EXPECT_TRUE(left.children().empty());
  EXPECT_EQ(common::current_links().donate_url, "https://pay.example/");

  // Once: later checks leave the new labels alone.
  std::vector<tk::Widget> drawn = box.children();
  qvtest::pump_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(box.children(), drawn);
}

TEST_F(FrameTest, ClosingTheWindowEndsTheChecksQuietly) {
  server().set_handler(
      qvtest::reply(200, page_reply("<p>جديد | https://new.example/</p>")));
  testing::internal::CaptureStderr();
  common::footer(root_);
  qvtest::destroy_root();
  // The next window's event loop meets the old footer's timers.
  root_ = tk::create_root({"QvTest"});
  qvtest::pump_for(std::chrono::milliseconds(1500));
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(root_.children().empty());
}

}  // namespace
