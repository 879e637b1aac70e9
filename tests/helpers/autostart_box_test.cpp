// The autostart check button: shows the current state, writes or deletes
// the value when toggled and starts the hidden copy at once when turned on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "helpers/system/autostart.h"
#include "platform/platform.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "support/unique_name.h"

namespace {

constexpr const char* kMarkVar = "QV_AUTOSTART_BOX_MARK";

// The hidden copy that the box starts is this program: it notes its start
// in the file the variable names and ends before any test runs.
[[maybe_unused]] const bool kIsChild = [] {
  std::optional<std::string> mark = platform::env(kMarkVar);
  if (!mark) return false;
  std::ofstream(qvtest::u8path(*mark), std::ios::app | std::ios::binary)
      << "started\n";
  std::exit(0);
}();

class AutostartBoxTest : public qvtest::TkTest {
 protected:
  qvtest::TempDir dir_;
  qvtest::ScopedEnv config_{"XDG_CONFIG_HOME", qvtest::utf8(dir_.path())};
  qvtest::ScopedEnv mark_{kMarkVar, qvtest::utf8(dir_.path() / "mark")};

  std::string marks() const {
    return qvtest::read_file(dir_.path() / "mark").value_or("");
  }
  // Waits a while for the started copy to leave its mark.
  std::string marks_after_start() const {
    for (int i = 0; i < 300 && marks().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return marks();
  }
};

TEST_F(AutostartBoxTest, TogglingWritesTheValueAndStartsTheHiddenCopy) {
  const std::string tool = qvtest::unique_name("QvBoxTool");
  tk::BoolVar on = helpers::autostart_box(root_, tool);
  ASSERT_EQ(root_.children().size(), 1u);
  tk::Widget box = root_.children()[0];
  EXPECT_EQ(box.widget_command(), "ttk::checkbutton");
  EXPECT_EQ(box.cget("text"), helpers::AUTOSTART_TEXT);
  EXPECT_EQ(
      tk::call({"pack", "info", box}).find("-anchor e") != std::string::npos,
      true);
  EXPECT_FALSE(on.get());

  box.call({"invoke"});
  EXPECT_TRUE(on.get());
  EXPECT_TRUE(helpers::is_autostart(tool));
  EXPECT_EQ(marks_after_start(), "started\n");

  box.call({"invoke"});
  EXPECT_FALSE(on.get());
  EXPECT_FALSE(helpers::is_autostart(tool));
  // Turning it off starts nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(marks(), "started\n");
}

TEST_F(AutostartBoxTest, ShowsTheStateItFinds) {
  const std::string tool = qvtest::unique_name("QvBoxTool");
  helpers::set_autostart(tool, true);
  tk::BoolVar on = helpers::autostart_box(root_, tool, "نص");
  EXPECT_TRUE(on.get());
  EXPECT_EQ(root_.children()[0].cget("text"), "نص");
  helpers::set_autostart(tool, false);
}

}  // namespace
