// The other four tools' pages through their UI Automation providers,
// called in this process as a reader's client calls them: every button
// and field has a control type and a logical Arabic name, one button of
// each page is pressed through Invoke, a chart's figures are its full
// description, and a unit list opens and closes through ExpandCollapse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access_page_fixture.h"
#include "toolkit/access/adapter_host.h"
#include "uia_probe_win.h"

namespace {

using namespace qvtest::uia_probe;

// Arabic letters in their logical form; the shaped display form would
// show as presentation forms instead.
bool logical_arabic(const std::wstring& s) {
  bool letter = false;
  for (wchar_t c : s) {
    if (c >= 0x0621 && c <= 0x064A) letter = true;
    if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
      return false;
    }
  }
  return letter;
}

class ToolPagesUiaTest : public qvtest::AccessPageTest {
 protected:
  void TearDown() override {
    tk::access::stop_adapter();
    qvtest::AccessPageTest::TearDown();
  }

  void start() {
    ASSERT_TRUE(tk::access::start_adapter("QvTest").has_value());
    root = window_root(root_);
    ASSERT_TRUE(root);
  }

  // Every button and field of the page: a control type and a name.
  void check_controls(int at_least) {
    int controls = 0;
    walk(root.p, [&](IRawElementProviderSimple* p) {
      int type = control_type_of(p);
      EXPECT_GT(type, 0);
      if (type != UIA_ButtonControlTypeId && type != UIA_EditControlTypeId &&
          type != UIA_ComboBoxControlTypeId &&
          type != UIA_CheckBoxControlTypeId) {
        return;
      }
      ++controls;
      std::wstring name = name_of(p);
      EXPECT_TRUE(logical_arabic(name))
          << "control type " << type << ", name of "
          << platform::utf8_encode(uia::code_points(name.data(), name.size()))
          << " (" << name.size() << " units)";
    });
    EXPECT_GE(controls, at_least);
  }

  // Presses the button named `name` through its Invoke pattern; the press
  // runs once the event loop turns, after the reader's call.
  void invoke(const std::string& name) {
    Ref<IRawElementProviderFragment> button =
        find(root.p, [&](IRawElementProviderSimple* p) {
          return control_type_of(p) == UIA_ButtonControlTypeId &&
                 name_of(p) == w(name);
        });
    ASSERT_TRUE(button) << name;
    auto pattern = as<IInvokeProvider>(button.p);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->Invoke(), S_OK);
    settle();
  }

  Ref<IRawElementProviderFragment> root;
};

TEST_F(ToolPagesUiaTest, PomodoroStartsThroughInvoke) {
  auto& timer = build<tools_daily::Pomodoro>();
  ASSERT_NO_FATAL_FAILURE(start());
  check_controls(6);
  ASSERT_FALSE(timer.running);
  ASSERT_NO_FATAL_FAILURE(invoke("▶ ابدأ"));
  EXPECT_TRUE(timer.running);
}

TEST_F(ToolPagesUiaTest, SiteBlockerWarnsOfNoSitesThroughInvoke) {
  auto& blocker = build<tools_daily::SiteBlocker>();
  for (auto& check : blocker.checks) check.second.set(false);
  ASSERT_NO_FATAL_FAILURE(start());
  check_controls(12);
  ASSERT_TRUE(dialogs_->asked.empty());
  ASSERT_NO_FATAL_FAILURE(invoke("🚫 اقفل"));
  ASSERT_EQ(dialogs_->asked.size(), 1u);
  EXPECT_EQ(dialogs_->asked[0].rfind("warning|", 0), 0u) << dialogs_->asked[0];
}

TEST_F(ToolPagesUiaTest, ConverterSwapsItsUnitsThroughInvoke) {
  auto& conv = build<tools_daily::Converter>();
  ASSERT_NO_FATAL_FAILURE(start());
  check_controls(5);
  const std::string from = conv.from_sel.get(), to = conv.to_sel.get();
  ASSERT_NE(from, to);
  ASSERT_NO_FATAL_FAILURE(invoke("⇄ بدّل الوحدتين"));
  EXPECT_EQ(conv.from_sel.get(), to);
  EXPECT_EQ(conv.to_sel.get(), from);
}

TEST_F(ToolPagesUiaTest, QuickLauncherOpensItsProfileThroughInvoke) {
  auto& launcher = build<tools_daily::QuickLauncher>();
  ASSERT_NO_FATAL_FAILURE(start());
  check_controls(7);
  ASSERT_NO_FATAL_FAILURE(invoke("🚀 افتح الكل"));
  // The status line, in its logical form.
  tk::access::Node* status = tk::access::node_of(launcher.status);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->name().rfind("اتفتح ", 0), 0u) << status->name();
}

TEST_F(ToolPagesUiaTest, AUnitListOpensAndClosesThroughExpandCollapse) {
  auto& conv = build<tools_daily::Converter>();
  ASSERT_NO_FATAL_FAILURE(start());
  Ref<IRawElementProviderFragment> combo =
      find(root.p, [](IRawElementProviderSimple* p) {
        return control_type_of(p) == UIA_ComboBoxControlTypeId &&
               name_of(p) == w("من");
      });
  ASSERT_TRUE(combo);
  auto simple = as<IRawElementProviderSimple>(combo.p);
  Ref<IUnknown> through_property;
  ASSERT_EQ(simple->GetPatternProvider(UIA_ExpandCollapsePatternId,
                                       through_property.out()),
            S_OK);
  EXPECT_TRUE(through_property);
  auto pattern = as<IExpandCollapseProvider>(combo.p);
  ASSERT_TRUE(pattern);
  ExpandCollapseState state = ExpandCollapseState_LeafNode;
  ASSERT_EQ(pattern->get_ExpandCollapseState(&state), S_OK);
  EXPECT_EQ(state, ExpandCollapseState_Collapsed);
  const std::string unit = conv.from_sel.get();

  ASSERT_EQ(pattern->Expand(), S_OK);
  settle();
  ASSERT_EQ(pattern->get_ExpandCollapseState(&state), S_OK);
  EXPECT_EQ(state, ExpandCollapseState_Expanded);
  EXPECT_EQ(
      int_property(simple.p, UIA_ExpandCollapseExpandCollapseStatePropertyId),
      ExpandCollapseState_Expanded);
  EXPECT_EQ(tk::call({"wm", "state", conv.from_sel.path() + ".popdown"}),
            "normal");

  ASSERT_EQ(pattern->Collapse(), S_OK);
  settle();
  ASSERT_EQ(pattern->get_ExpandCollapseState(&state), S_OK);
  EXPECT_EQ(state, ExpandCollapseState_Collapsed);
  EXPECT_EQ(tk::call({"wm", "state", conv.from_sel.path() + ".popdown"}),
            "withdrawn");
  EXPECT_EQ(conv.from_sel.get(), unit);

  // A button has no list to open.
  Ref<IRawElementProviderFragment> button =
      find(root.p, [](IRawElementProviderSimple* p) {
        return control_type_of(p) == UIA_ButtonControlTypeId;
      });
  ASSERT_TRUE(button);
  EXPECT_FALSE(as<IExpandCollapseProvider>(button.p));
}

TEST_F(ToolPagesUiaTest, TheFocusChartsFiguresAreItsFullDescription) {
  build<tools_daily::Pomodoro>();
  ASSERT_NO_FATAL_FAILURE(start());
  qvtest::Node* chart = qvtest::find_node(
      tk::access::root_node(),
      [](qvtest::Node* n) { return !n->description().empty(); });
  ASSERT_NE(chart, nullptr);
  const std::wstring expected = w(chart->description());
  int described = 0;
  walk(root.p, [&](IRawElementProviderSimple* p) {
    std::wstring d = string_property(p, UIA_FullDescriptionPropertyId);
    if (d.empty()) return;
    ++described;
    EXPECT_EQ(d, expected);
  });
  EXPECT_EQ(described, 1);
}

}  // namespace
