// A tool page as a screen reader's client meets it: one of the five tools
// built on a fresh page of a private display (its own keyboard focus),
// with what it would reach outside the program kept inside the test (a
// hosts file in the scratch folder, a rates service that refuses, no
// sound, an opener that opens nothing), and a recorder for the events.
#ifndef QV_TESTS_TOOLS_DAILY_ACCESS_PAGE_FIXTURE_H_
#define QV_TESTS_TOOLS_DAILY_ACCESS_PAGE_FIXTURE_H_

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "support/access_probe.h"
#include "support/page_fixture.h"
#include "tools_daily/converter.h"
#include "tools_daily/pomodoro.h"
#include "tools_daily/quick_launcher.h"
#include "tools_daily/site_blocker.h"
#include "tools_daily/sticky_notes.h"

namespace qvtest {

class AccessPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    move_to_private_display();
    make_page();
  }
  void TearDown() override {
    tk::access::remove_listener(&heard_);
    tk::access::set_coalesce_interval(500);
    tool_.reset();
    PageTest::TearDown();
  }

  // Builds `Tool` on the page, settled, after `before` has set it up;
  // the page keeps it until the end.
  template <class Tool>
  Tool& build(const std::function<void(Tool&)>& before = {}) {
    auto tool = std::make_shared<Tool>();
    prepare(*tool);
    if (before) before(*tool);
    tool->build(page_);
    settle();
    tool_ = tool;
    return *tool;
  }

  void listen() { tk::access::add_listener(&heard_); }

  // Deletes every note (yes to each question), then opens the table of
  // deleted notes.
  void delete_all_and_show_deleted(tools_daily::StickyNotes& notes) {
    while (!notes.notes.empty()) {
      dialogs_->yes_no = {true};
      notes.lb.selection_set(0);
      notes.delete_();
    }
    notes.show_deleted();
    settle();
  }

  AccessRecorder heard_;

 private:
  void prepare(tools_daily::StickyNotes&) {}
  void prepare(tools_daily::Pomodoro& t) {
    t.tone = [](int, int) { return true; };
  }
  void prepare(tools_daily::SiteBlocker& t) { t.hosts = dir_.path() / "hosts"; }
  void prepare(tools_daily::Converter& t) {
    t.service = "https://127.0.0.1:9/";
  }
  void prepare(tools_daily::QuickLauncher& t) {
    t.opener = {[](const std::string&) {},
                [](const std::string&) { return true; }};
  }

  std::shared_ptr<void> tool_;
};

}  // namespace qvtest

#endif  // QV_TESTS_TOOLS_DAILY_ACCESS_PAGE_FIXTURE_H_
