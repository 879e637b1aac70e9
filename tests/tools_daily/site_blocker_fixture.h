// The SiteBlocker page through real Tk with the hosts file in a scratch
// folder and elevation played by the test: administrator rights, a prompt
// that is accepted (command started, not run), refused, failing for
// another reason, or accepted and run.
#ifndef QV_TESTS_TOOLS_DAILY_SITE_BLOCKER_FIXTURE_H_
#define QV_TESTS_TOOLS_DAILY_SITE_BLOCKER_FIXTURE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "helpers/system/system_commands.h"
#include "platform/hosts.h"
#include "platform/result.h"
#include "support/page_fixture.h"
#include "tools_daily/site_blocker.h"

namespace sbtest {

namespace fs = std::filesystem;
using tools_daily::SiteBlocker;
namespace hosts_block = tools_daily::hosts_block;
using Strings = std::vector<std::string>;

inline const std::string EOL(platform::hosts_line_end());

inline const Strings kInitialDomains = {"facebook.com",  "fb.com",
                                        "messenger.com", "instagram.com",
                                        "tiktok.com",    "tiktokv.com"};

// The block as the tool writes it for `domains`.
inline std::string block_of(const Strings& domains) {
  std::string out = std::string(hosts_block::START) + EOL;
  for (const std::string& d : domains) {
    for (const char* p : {"", "www.", "m.", "web."}) {
      out += "0.0.0.0 " + std::string(p) + d + EOL;
    }
  }
  return out + std::string(hosts_block::END) + EOL;
}

// `text` without its trailing line ends.
inline std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

inline std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

class SiteBlockerTest : public qvtest::PageTest {
 protected:
  enum class Elevation { admin, accept, refuse, fail, run };

  SiteBlocker& start() {
    tool_ = std::make_unique<SiteBlocker>();
    tool_->hosts = hosts_;
    tool_->system = SiteBlocker::System{
        [this] { return mode_ == Elevation::admin; },
        [this](const std::string& exe, const std::string& params) {
          asked_.push_back(exe + " " + params);
          if (mode_ == Elevation::run) {
            // What the elevated prompt would start, run as we are.
            helpers::run_out(exe + " " + params);
          }
          if (mode_ == Elevation::refuse) {
            return platform::Result<>(
                platform::fail(platform::FailureKind::refused, "refused"));
          }
          if (mode_ == Elevation::fail) {
            return platform::Result<>(platform::fail(
                platform::FailureKind::unavailable, "no elevation tool"));
          }
          return platform::Result<>();
        },
        [this] { asked_.push_back("flush"); }};
    tool_->build(page_);
    settle();
    return *tool_;
  }

  void hosts_holds(std::string_view bytes) {
    qvtest::write_file(hosts_, bytes);
  }
  std::optional<std::string> hosts_bytes() const {
    return qvtest::read_file(hosts_);
  }
  std::string box_text() const { return tool_->box.get("1.0", "end-1c"); }
  std::string listing(const Strings& names) const {
    std::string text = std::string(SiteBlocker::LISTED) + "\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
      text += (i ? "  " : "") + names[i];
    }
    return text;
  }
  void untick_all() {
    for (auto& [label, var] : tool_->checks) var.set(false);
  }
  Strings temp_files() const {
    Strings names;
    for (const auto& e : fs::directory_iterator(temp_.path())) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }
  // Runs the event loop until the box no longer shows `text` (the
  // scheduled re-read); the bound only keeps a lost timer from hanging.
  void wait_for_reread(const std::string& text) {
    for (int i = 0; i < 1000 && box_text() == text; ++i) {
      tk::update();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  qvtest::TempDir temp_;
  // Where fs::temp_directory_path looks on each system.
  qvtest::ScopedEnv tmpdir_{"TMPDIR", qvtest::utf8(temp_.path())};
  qvtest::ScopedEnv tmp_{"TMP", qvtest::utf8(temp_.path())};
  qvtest::ScopedEnv temp_env_{"TEMP", qvtest::utf8(temp_.path())};
  fs::path hosts_ = dir_.path() / "hosts";
  Elevation mode_ = Elevation::admin;
  Strings asked_;
  std::unique_ptr<SiteBlocker> tool_;
};

}  // namespace sbtest

#endif  // QV_TESTS_TOOLS_DAILY_SITE_BLOCKER_FIXTURE_H_
