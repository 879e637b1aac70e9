// The autostart check button: shows the current state, writes or deletes
// the value when toggled and starts the hidden copy at once when turned on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "autostart_box_fixture.h"
#include "helpers/system/autostart.h"
#include "platform/platform.h"
#include "support/unique_name.h"

namespace {

using qvtest::AutostartBoxTest;

// The hidden copy that the box starts is this program: it notes its start
// in the file the variable names and ends before any test runs.
[[maybe_unused]] const bool kIsChild = [] {
  std::optional<std::string> mark = platform::env(qvtest::kMarkVar);
  if (!mark) return false;
  std::ofstream(qvtest::u8path(*mark), std::ios::app | std::ios::binary)
      << platform::env(qvtest::kTokenVar).value_or("?") << "\n";
  std::exit(0);
}();

TEST_F(AutostartBoxTest, TogglingWritesTheValueAndStartsTheHiddenCopy) {
  const std::string tool = qvtest::unique_name("QvBoxTool");
  tk::BoolVar on = helpers::autostart_box(root_, tool);
  ASSERT_EQ(root_.children().size(), 1u);
  tk::Widget box = root_.children()[0];
  EXPECT_EQ(box.widget_command(), "ttk::checkbutton");
  EXPECT_EQ(box.cget("text"),
            "  شغّلها في الخلفية مع فتح الويندوز (حتى لو البرنامج مقفول)");
  EXPECT_NE(tk::call({"pack", "info", box}).find("-anchor e"),
            std::string::npos);
  EXPECT_FALSE(on.get());

  with_token("on", [&] { box.call({"invoke"}); });
  EXPECT_TRUE(on.get());
  EXPECT_TRUE(helpers::is_autostart(tool));
  EXPECT_TRUE(qvtest::pump_until([&] { return marks() == "on\n"; })) << marks();

  with_token("off", [&] { box.call({"invoke"}); });
  EXPECT_FALSE(on.get());
  EXPECT_FALSE(helpers::is_autostart(tool));
  // Turning it off starts nothing.
  EXPECT_EQ(marks_after_probe(tool), "on\nprobe\n");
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
