// The tool window: title, sizes, packing order, render and the icon.
#include "standalone/tool_window.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/startup.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace {

int builds = 0;

struct Probe {
  static constexpr std::string_view name = "ملاحظات سريعة";
  static constexpr std::string_view category = "أدوات يومية";
  QV_TOOL_CLASS(Probe);
  void build(const tk::Widget& parent) {
    ++builds;
    tk::make(parent, "ttk::label", {{"text", "page " + std::to_string(builds)}})
        .pack();
  }
};

class ToolWindowTest : public ::testing::Test {
 protected:
  // The frame writes its links cache into the app folder.
  qvtest::TempDir dir_;
  qvtest::ScopedEnv appdata_{"APPDATA", qvtest::utf8(dir_.path())};

  void SetUp() override { qvtest::destroy_root(); }
  void TearDown() override { qvtest::destroy_root(); }
  static void settle() { qvtest::settle(); }
};

TEST_F(ToolWindowTest, BuildsTheStandardWindow) {
  builds = 0;
  standalone::ToolWindow w(standalone::ToolSpec::of<Probe>());
  settle();
  EXPECT_EQ(w.root().wm({"title"}), "ملاحظات سريعة — قورفان");
  EXPECT_EQ(w.pid(), "Probe");
  EXPECT_EQ(tk::call({"winfo", "class", "."}), "Probe");
  EXPECT_EQ(w.root().wm({"minsize"}), "780 540");
  EXPECT_EQ(w.root().winfo("width"), "1000");
  EXPECT_EQ(w.root().winfo("height"), "760");
  EXPECT_EQ(w.content().widget_command(), "ttk::frame");
  EXPECT_EQ(w.content().cget("padding"), "24");
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(w.content().children().size(), 1u);
}

TEST_F(ToolWindowTest, ContentGivesWayAtTheMinimumSize) {
  standalone::ToolWindow w(standalone::ToolSpec::of<Probe>());
  settle();
  // Packing order: header bar and line, footer bar and line, content.
  std::vector<std::string> slaves = tk::call_list({"pack", "slaves", "."});
  ASSERT_EQ(slaves.size(), 5u);
  EXPECT_EQ(slaves.back(), w.content().path());
  auto heights = [&] {
    std::vector<int> h;
    for (const auto& s : slaves) {
      h.push_back(std::stoi(tk::call({"winfo", "height", s})));
    }
    return h;
  };
  std::vector<int> big = heights();
  w.root().wm({"geometry", "780x540"});
  settle();
  std::vector<int> small = heights();
  for (std::size_t i = 0; i + 1 < slaves.size(); ++i) {
    EXPECT_EQ(small[i], big[i]) << slaves[i];
  }
  EXPECT_LT(small.back(), big.back());
  // The footer still ends inside the window.
  int footer_bottom = std::stoi(tk::call({"winfo", "y", slaves[2]})) + small[2];
  EXPECT_LE(footer_bottom, 540);
}

// Every widget the header and footer show lies inside the window: on a
// high-DPI Windows screen the fonts grow, and a window that kept its
// 96-DPI size dropped footer links. Run at several DPIs by
// scripts/windows/pages.sh.
TEST_F(ToolWindowTest, HeaderAndFooterFitAtThisDpi) {
  standalone::ToolWindow w(standalone::ToolSpec::of<Probe>());
  settle();
  const double scale = tk::pixel_scale();
  EXPECT_EQ(scale, tk::measure_pixel_scale(w.root()));
  // A whole DPI, as Windows sets it, though Tk reads it a little off.
  EXPECT_EQ(scale * 96, std::round(scale * 96));
  EXPECT_NEAR(std::stoi(w.root().winfo("width")), 1000 * scale, 1);
  // The page's paddings grow alike: the content frame's 24 pixels, as
  // measured from the page's top, and the theme's button padding.
  ASSERT_EQ(w.content().children().size(), 1u);
  EXPECT_NEAR(w.content().children()[0].winfo_int("y"), 24 * scale, 1);
  std::vector<std::string> button_pad =
      tk::split_list(tk::call({"ttk::style", "lookup", "TButton", "-padding"}));
  ASSERT_EQ(button_pad.size(), 2u);
  EXPECT_EQ(std::stoi(button_pad[0]), std::lround(14 * scale));
  EXPECT_EQ(std::stoi(button_pad[1]), std::lround(7 * scale));
  const int right =
      std::stoi(w.root().winfo("rootx")) + std::stoi(w.root().winfo("width"));
  const int bottom =
      std::stoi(w.root().winfo("rooty")) + std::stoi(w.root().winfo("height"));
  std::vector<std::string> slaves = tk::call_list({"pack", "slaves", "."});
  ASSERT_EQ(slaves.size(), 5u);
  int checked = 0;
  std::vector<std::string> todo(slaves.begin(), slaves.end() - 1);
  while (!todo.empty()) {
    std::string path = todo.back();
    todo.pop_back();
    for (const std::string& c : tk::call_list({"winfo", "children", path})) {
      todo.push_back(c);
    }
    if (tk::call({"winfo", "manager", path}).empty()) continue;
    ++checked;
    EXPECT_EQ(tk::call({"winfo", "ismapped", path}), "1") << path;
    EXPECT_LE(std::stoi(tk::call({"winfo", "rootx", path})) +
                  std::stoi(tk::call({"winfo", "width", path})),
              right)
        << path;
    EXPECT_LE(std::stoi(tk::call({"winfo", "rooty", path})) +
                  std::stoi(tk::call({"winfo", "height", path})),
              bottom)
        << path;
  }
  EXPECT_GT(checked, 6);
}

TEST_F(ToolWindowTest, RenderStartsThePageAfresh) {
  builds = 0;
  standalone::ToolWindow w(standalone::ToolSpec::of<Probe>());
  Probe* first = &w.tool<Probe>();
  EXPECT_NE(first, nullptr);
  tk::Widget old = w.content().children().at(0);
  w.render();
  EXPECT_FALSE(old.exists());
  EXPECT_EQ(builds, 2);
  ASSERT_EQ(w.content().children().size(), 1u);
  EXPECT_EQ(w.content().children()[0].cget("text"), "page 2");
}

TEST_F(ToolWindowTest, StartsWithoutTheIconFile) {
  qvtest::TempDir empty;
  common::set_bundle_dir(empty.path());
  builds = 0;
  standalone::ToolWindow w(standalone::ToolSpec::of<Probe>());
  common::set_bundle_dir({});
  settle();
  // The page is there, under Tk's own icon.
  ASSERT_EQ(w.content().children().size(), 1u);
  EXPECT_EQ(w.content().children()[0].cget("text"), "page 1");
  EXPECT_EQ(w.root().wm({"title"}), "ملاحظات سريعة — قورفان");
  EXPECT_EQ(w.root().wm({"iconbitmap"}), "");
}

}  // namespace
