// The autostart check button when the value cannot be written (here: the
// autostart folder cannot be made, a file stands in its way): the toggle
// ends with a background error, starts nothing, and the mark keeps what
// the user gave it.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "autostart_box_fixture.h"
#include "helpers/log/log.h"
#include "helpers/system/autostart.h"
#include "support/unique_name.h"
#include "toolkit/interp.h"

namespace {

using qvtest::AutostartBoxTest;

TEST_F(AutostartBoxTest, AFailedWriteStartsNothingAndKeepsTheMark) {
  const std::string tool = qvtest::unique_name("QvBoxTool");
  tk::BoolVar on = helpers::autostart_box(root_, tool);
  tk::Widget box = root_.children()[0];
  // XDG_CONFIG_HOME/autostart cannot be made.
  qvtest::write_file(dir_.path() / "config", "x");
  qvtest::ScopedEnv config("XDG_CONFIG_HOME",
                           qvtest::utf8(dir_.path() / "config"));
  std::vector<std::string> errors;
  tk::BackgroundErrorHandler previous = tk::set_background_error_handler(
      [&](std::string_view where, const std::exception_ptr& error) {
        errors.push_back(std::string(where) + ": " + helpers::describe(error));
      });

  with_token("failed", [&] { box.call({"invoke"}); });
  tk::set_background_error_handler(std::move(previous));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("callback: ", 0), 0u) << errors[0];
  EXPECT_TRUE(on.get());
  EXPECT_FALSE(helpers::is_autostart(tool));
  EXPECT_EQ(marks_after_probe(tool), "probe\n");
}

}  // namespace
