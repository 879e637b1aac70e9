// run_modes: which start-up a command line selects for a tool class.
#include <gtest/gtest.h>

#include "standalone/run.h"

namespace {

std::vector<std::string> calls;

struct Plain {
  static constexpr std::string_view name = "plain";
  static constexpr std::string_view category = "c";
  QV_TOOL_CLASS(Plain);
  void build(const tk::Widget&) {}
};

struct AllModes {
  static constexpr std::string_view name = "all";
  static constexpr std::string_view category = "c";
  QV_TOOL_CLASS(AllModes);
  void build(const tk::Widget&) {}
  static void background() { calls.push_back("background"); }
  static void headless(const std::vector<std::string>& args) {
    std::string s = "headless";
    for (const auto& a : args) s += " " + a;
    calls.push_back(s);
  }
  static bool early(const std::vector<std::string>& cmd) {
    std::string s = "early";
    for (const auto& a : cmd) s += " " + a;
    calls.push_back(s);
    return cmd.size() > 1 && cmd[1] == "--handled";
  }
};

struct Case {
  const char* what;
  std::vector<std::string> cmd;
  bool all_handled;  // AllModes
  std::vector<std::string> all_calls;
};

TEST(RunModes, FirstArgumentOnlyAndOnlyWhatTheClassOffers) {
  const std::vector<Case> cases = {
      {"no arguments", {"prog"}, false, {"early prog"}},
      {"background with anything after",
       {"prog", "--background", "AllModes", "x"},
       true,
       {"background"}},
      {"backup with nothing after", {"prog", "--backup"}, true, {"headless"}},
      {"backup with arguments",
       {"prog", "--backup", "a", "b c"},
       true,
       {"headless a b c"}},
      {"background as second argument",
       {"prog", "x", "--background"},
       false,
       {"early prog x --background"}},
      {"case matters",
       {"prog", "--Background"},
       false,
       {"early prog --Background"}},
      {"early takes over",
       {"prog", "--handled"},
       true,
       {"early prog --handled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    EXPECT_EQ(standalone::run_modes<AllModes>(c.cmd), c.all_handled);
    EXPECT_EQ(calls, c.all_calls);
    // A class without the optional operations ignores every switch: the
    // window opens.
    EXPECT_FALSE(standalone::run_modes<Plain>(c.cmd));
  }
}

TEST(RunModes, ProductIdIsTheClassName) {
  EXPECT_EQ(standalone::product_id<Plain>(), "Plain");
  EXPECT_EQ(standalone::product_id<AllModes>(), "AllModes");
}

}  // namespace
