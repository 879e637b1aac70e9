// The update notice on real Tk against a real local server: the button,
// its question and the download page; the cases that show nothing; a
// reply after the last poll; a parent gone; the tool window's header.
#include "common/update_notice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "common/frame.h"
#include "common/frame_env.h"
#include "common/links.h"
#include "common/links_internal.h"
#include "common/update_notice_internal.h"
#include "settings/settings.h"
#include "standalone/tool_window.h"
#include "support/held_reply.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "theme/hooks.h"
#include "toolkit/widgets.h"

namespace {

using qvtest::FrameEnvironment;
using site_client::UpdateRecord;

::testing::Environment* const kFrame =
    ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

// Shared by the dialog test and the message test. `_update_message` ends with this sentence, and
// the dialog puts its question after it.
const std::string kDownloadSentence =
    "نزّل النسخة الجديدة من موقعنا وشغّلها مكان القديمة، وبياناتك هتفضل زي "
    "ما هي.";

// Gives each test an empty packed frame for the notice and a recording URL opener, so a click on
// Yes adds to `opened_` instead of opening a browser.
class UpdateNoticeTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    // The opener is global and this lambda holds `this`, so the previous one is kept for TearDown
    // to put back.
    previous_opener_ = common::set_url_opener(
        [this](const std::string& url) { opened_.push_back(url); });
    parent_ = tk::make(root_, "frame");
    parent_.pack();
  }
  void TearDown() override {
    // Must happen before the fixture goes away, or the global opener would keep a pointer to a
    // dead object.
    common::set_url_opener(std::move(previous_opener_));
    TkTest::TearDown();
  }
  static qvtest::HttpsTestServer& server() {
    return FrameEnvironment::get().server();
  }
  // The real check through the server, which says when it has ended.
  common::UpdateCheck check(std::shared_ptr<std::atomic<bool>> ended) {
    // The flag is captured as a shared pointer, so a check that ends late still has somewhere to
    // write. It is set only once `check_update` has returned normally, and before the record
    // reaches a poll, which is why the tests go on pumping after seeing it.
    return [ended] {
      auto record = site_client::check_update("StickyNotes", "1.1");
      ended->store(true);
      return record;
    };
  }

  tk::Widget parent_;
  std::vector<std::string> opened_;
  common::UrlOpener previous_opener_;
};

TEST_F(UpdateNoticeTest, NewerVersionShowsTheButtonThatOffersTheDownload) {
  server().set_handler(
      qvtest::reply(200, R"({"ok": true, "version": "1.1.0"})"));
  const auto start = std::chrono::steady_clock::now();
  common::update_button(parent_, "StickyNotes");
  ASSERT_TRUE(qvtest::pump_until([&] { return !parent_.children().empty(); }));
  // Tk timers never fire early, however loaded the machine: the button
  // comes with the first poll, 800 ms after the start, and not before.
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(800));
  ASSERT_EQ(parent_.children().size(), 1u);
  tk::Widget button = parent_.children()[0];
  EXPECT_EQ(button.widget_command(), "ttk::button");
  EXPECT_EQ(button.cget("text"), "⬆ تحديث جديد");
  EXPECT_EQ(button.cget("style"), "Accent.TButton");
  const std::string info = tk::call({"pack", "info", button});
  EXPECT_NE(info.find("-padx {0 8}"), std::string::npos) << info;
  EXPECT_NE(info.find("-side left"), std::string::npos) << info;
  const std::vector<qvtest::SeenRequest> seen = server().seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target,
            "/wp-json/qorvane/v1/version?product=StickyNotes&v=1.1");

  // No: nothing opens and the button stays. Yes: the download page.
  dialogs_->yes_no = {false, true};
  button.call({"invoke"});
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(button.exists());
  button.call({"invoke"});
  const std::string message =
      "فيه نسخة جديدة من البرنامج (1.1.0) — إنت عندك 1.1.\n\n" +
      kDownloadSentence + "\n\nأفتح صفحة التحميل؟";
  EXPECT_EQ(dialogs_->asked,
            (std::vector<std::string>{"تحديث جديد|" + message,
                                      "تحديث جديد|" + message}));
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], settings::site_url() + "/?qv_get=StickyNotes");
  // Added once: later polls add nothing.
  qvtest::pump_for(std::chrono::milliseconds(700));
  EXPECT_EQ(parent_.children().size(), 1u);
}

TEST_F(UpdateNoticeTest, MessageCarriesTheNotesWhenThereAreSome) {
  // The line break inside the notes is kept, and the heading and notes stand between the version
  // line and the download sentence.
  EXPECT_EQ(common::_update_message(UpdateRecord{"1.2", "أسرع\nوأخف"}),
            "فيه نسخة جديدة من البرنامج (1.2) — إنت عندك 1.1.\n\nالجديد:\n"
            "أسرع\nوأخف\n\n" +
                kDownloadSentence);
  // Empty notes drop the heading too, leaving one blank line between the two sentences.
  EXPECT_EQ(
      common::_update_message(UpdateRecord{"2", ""}),
      "فيه نسخة جديدة من البرنامج (2) — إنت عندك 1.1.\n\n" + kDownloadSentence);
}

TEST_F(UpdateNoticeTest, TheQuestionShowsTheSitesTextsWithoutControls) {
  // An override that would turn the text around, a terminal escape, an
  // isolate, C1 and DEL: all dropped; the line break stays.
  server().set_handler(qvtest::reply(
      200, R"({"ok": true, "version": "1.2\u001f", "notes": )"
           R"("\u202Eأسرع\u001b[2J\r\nو\u2067أخف\u0085\u007f"})"));
  auto ended = std::make_shared<std::atomic<bool>>(false);
  common::_update_button(parent_, "StickyNotes", check(ended), {10, 10, 1000});
  ASSERT_TRUE(qvtest::pump_until([&] { return !parent_.children().empty(); }));
  dialogs_->yes_no = {false};
  parent_.children()[0].call({"invoke"});
  EXPECT_EQ(dialogs_->asked,
            (std::vector<std::string>{
                "تحديث جديد|فيه نسخة جديدة من البرنامج (1.2) — إنت عندك "
                "1.1.\n\nالجديد:\nأسرع[2J\nوأخف\n\n" +
                kDownloadSentence + "\n\nأفتح صفحة التحميل؟"}));
}

TEST_F(UpdateNoticeTest, ShowsNothingUnlessTheSiteReportsANewerVersion) {
  struct Case {
    const char* what;
    qvtest::Handler handler;
    bool button;
  };
  // The control shows that the waits below are long enough for a button to appear, so a count of 0
  // in the other cases means a refusal. It also checks that 1.10 is above 1.1, which a comparison
  // as decimal numbers would call equal.
  const Case cases[] = {
      {"newer, with notes (the control)",
       qvtest::reply(200, R"({"ok": true, "version": "1.10", "notes": "x"})"),
       true},
      {"the running version",
       qvtest::reply(200, R"({"ok": true, "version": "1.1"})"), false},
      {"1.2b", qvtest::reply(200, R"({"ok": true, "version": "1.2b"})"), false},
      {"an empty version", qvtest::reply(200, R"({"ok": true, "version": ""})"),
       false},
      {"an error status with a JSON body",
       qvtest::reply(503, R"({"ok": false, "message": "later"})"), false},
      {"a body that is not JSON", qvtest::reply(200, "<html>", "text/html"),
       false},
  };
  for (const Case& c : cases) {
    server().set_handler(c.handler);
    // A new frame per case, so the control's button, or a late poll of an earlier case, cannot
    // change the count.
    tk::Widget parent = tk::make(root_, "frame");
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // Polls for up to 10 s, so the check surely ends within them.
    common::_update_button(parent, "StickyNotes", check(ended), {10, 10, 1000});
    ASSERT_TRUE(qvtest::pump_until([&] { return ended->load(); })) << c.what;
    // The record still has to be picked up by a poll; at one every 10 ms there are about 20
    // chances.
    qvtest::pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(parent.children().size(), c.button ? 1u : 0u) << c.what;
    EXPECT_TRUE(dialogs_->asked.empty());
  }
}

TEST_F(UpdateNoticeTest, AReplyAfterTheLastPollIsDropped) {
  qvtest::HeldReply gate;
  server().set_handler(gate.handler(R"({"ok": true, "version": "9.0"})"));
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // Five polls, the last about 50 ms after the start.
  common::_update_button(parent_, "StickyNotes", check(ended), {10, 10, 5});
  // The polls fall at about 10, 20, 30, 40 and 50 ms, so all five are long over.
  qvtest::pump_for(std::chrono::milliseconds(1000));
  // Proves that the reply was still held back when the polls ended; without this the empty frame
  // below would show nothing.
  EXPECT_FALSE(ended->load());
  gate.open();
  ASSERT_TRUE(qvtest::pump_until([&] { return ended->load(); }));
  qvtest::pump_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(parent_.children().empty());
}

TEST_F(UpdateNoticeTest, AParentGoneStopsThePollsQuietly) {
  qvtest::HeldReply gate;
  server().set_handler(gate.handler(R"({"ok": true, "version": "9.0"})"));
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // Starts before the first poll is set up, so an error reported by any later callback is caught.
  testing::internal::CaptureStderr();
  common::_update_button(parent_, "StickyNotes", check(ended), {10, 10, 1000});
  // Lets some polls run while the frame still exists; most of the 1000 remain for after it is
  // destroyed.
  qvtest::pump_for(std::chrono::milliseconds(100));
  parent_.destroy();
  gate.open();
  ASSERT_TRUE(qvtest::pump_until([&] { return ended->load(); }));
  qvtest::pump_for(std::chrono::milliseconds(300));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A minimal tool whose `build` adds no widgets, since only the window's header matters here.
struct Probe {
  static constexpr std::string_view name = "ملاحظات سريعة";
  static constexpr std::string_view category = "أدوات يومية";
  QV_TOOL_CLASS(Probe);
  void build(const tk::Widget&) {}
};

// The tool window installs the theme; the test takes it out again, so the
// other tests see the process as they left it, in any order.
TEST(ToolWindowNotice, TheButtonLinesUpRightOfTheDonateButton) {
  qvtest::destroy_root();
  // Written before the window is made: the donate address comes from this cache, as the server
  // answers 404 to everything but the version request.
  qvtest::write_file(common::_cache_file(),
                     R"({"links": [], "donate_url": "https://pay.example/"})");
  FrameEnvironment::get().server().set_handler([](const httplib::Request& req,
                                                  httplib::Response& res) {
    if (req.path.ends_with("/version")) {
      res.set_content(R"({"ok": true, "version": "1.2"})", "application/json");
    } else {
      res.status = 404;
    }
  });
  {
    // Lives in an inner scope so that it is gone before the root and the theme are taken down.
    standalone::ToolWindow window(standalone::ToolSpec::of<Probe>());
    // The header's bar is the first packed; its left frame the last in it.
    tk::Widget bar = *tk::widget_for_path(
        tk::call_list({"pack", "slaves", window.root()}).at(0));
    tk::Widget left =
        *tk::widget_for_path(tk::call_list({"pack", "slaves", bar}).back());
    ASSERT_TRUE(
        qvtest::pump_until([&] { return left.children().size() == 2; }));
    // `children()` is enough for counting, but the packing order decides the places, so the slaves
    // are read here.
    std::vector<std::string> order = tk::call_list({"pack", "slaves", left});
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(tk::widget_for_path(order[0])->cget("text"), "ساعدنا");
    EXPECT_EQ(tk::widget_for_path(order[1])->cget("text"), "⬆ تحديث جديد");
    // Compares the real positions too, because the packing order alone does not tell which side
    // the buttons were packed on.
    EXPECT_LT(tk::widget_for_path(order[0])->winfo_int("x"),
              tk::widget_for_path(order[1])->winfo_int("x"));
  }
  qvtest::destroy_root();
  theme::uninstall();
  // Otherwise the donate address would stay cached for later tests.
  std::filesystem::remove(common::_cache_file());
}

}  // namespace
