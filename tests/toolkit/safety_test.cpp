// Text handed to Tk is data, never script: metacharacters come back as
// they went in and run nothing; UTF-8 survives byte for byte.
#include <gtest/gtest.h>

#include "support/tk_fixture.h"
#include "toolkit/variable.h"
#include "toolkit/widgets.h"

namespace {

using qvtest::TkTest;

const std::vector<std::string> kHostile = {
    "[exit 3]",
    "$env(HOME)",
    "{",
    "}",
    "\\",
    "\"",
    ";",
    "a\nb",
    "[set ::pwned 1]",
    "} [set ::pwned 1] {",
    "all [exit 3] $env(HOME) { } \\ \" ; \n together",
};

class SafetyTest : public TkTest {
 protected:
  void ExpectNothingRan() {
    EXPECT_EQ(tk::call({"info", "exists", "::pwned"}), "0");
  }
};

TEST_F(SafetyTest, HostileTextRoundTripsEverywhere) {
  auto text = tk::make<tk::Text>(root_, "text");
  auto lb = tk::make<tk::Listbox>(root_, "listbox");
  auto top = tk::make(root_, "toplevel");
  for (const std::string& s : kHostile) {
    SCOPED_TRACE(s);
    auto label = tk::make(root_, "label", {{"text", s}});
    EXPECT_EQ(label.cget("text"), s);
    auto themed = tk::make(root_, "ttk::label", {{"text", s}});
    EXPECT_EQ(themed.cget("text"), s);

    text.delete_range("1.0", "end");
    text.insert("1.0", s, {"r"});
    EXPECT_EQ(text.get("1.0", "end-1c"), s);

    lb.clear();
    lb.append(s);
    EXPECT_EQ(lb.get(0), s);

    top.wm({"title", s});
    EXPECT_EQ(top.wm({"title"}), s);

    tk::StringVar var(s);
    EXPECT_EQ(var.get(), s);
    // A field shows its display form; the program's variable keeps the
    // text as it was set.
    auto entry = tk::make(root_, "entry", {{"textvariable", var}});
    EXPECT_EQ(var.get(), s);

    tk::clipboard_clear();
    tk::clipboard_append(s);
    EXPECT_EQ(tk::clipboard_get(), s);
  }
  ExpectNothingRan();
}

TEST_F(SafetyTest, UnicodeOutsideTheBasicPlaneIsByteIdentical) {
  const std::vector<std::string> samples = {"📌 فوق", "🎨", "ملاحظة 🍅 (25 دقيقة)",
                                            "𝟘𝟙 math", "a\0b"};
  auto text = tk::make<tk::Text>(root_, "text");
  for (const std::string& s : samples) {
    SCOPED_TRACE(s);
    text.delete_range("1.0", "end");
    text.insert("1.0", s);
    EXPECT_EQ(text.get("1.0", "end-1c"), s);
    auto label = tk::make(root_, "label", {{"text", s}});
    EXPECT_EQ(label.cget("text"), s);
    tk::StringVar var(s);
    EXPECT_EQ(var.get(), s);
  }
  std::string nul("x\0y", 3);
  tk::StringVar var(nul);
  EXPECT_EQ(var.get(), nul);
}

TEST_F(SafetyTest, TclErrorsBecomeExceptionsWithTclsMessage) {
  EXPECT_THROW(tk::make(root_, "label", {{"no-such-option", 1}}), tk::TclError);
  try {
    tk::make(root_, "label", {{"background", "not a colour"}});
    FAIL();
  } catch (const tk::TclError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown color name"),
              std::string::npos);
  }
}

// Results read as numbers fail with the layer's own error type.
TEST_F(SafetyTest, ResultsThatAreNotNumbersAreTclErrors) {
  EXPECT_THROW(root_.winfo_int("class"), tk::TclError);
  auto lb = tk::make<tk::Listbox>(root_, "listbox");
  lb.append("row");
  EXPECT_EQ(lb.size(), 1);
  // A widget command that answers with something else.
  tk::call({"rename", lb.path(), ""});
  tk::call({"proc", lb.path(), "args", "return many"});
  EXPECT_THROW(lb.size(), tk::TclError);
  EXPECT_THROW(tk::int_of("12 apples"), tk::TclError);
  EXPECT_THROW(tk::double_of("wide"), tk::TclError);
  EXPECT_EQ(tk::int_of("-40"), -40);
  EXPECT_EQ(tk::double_of("2.5"), 2.5);
}

// A word that cannot be converted (an unregistered callback) fails the call
// before Tcl runs it; the words converted before it, and a list built up
// to it, are released.
TEST_F(SafetyTest, FailedConversionsLeaveNoTclObjectsBehind) {
  if (tk::detail::tcl_bytes_in_use() < 0) {
    GTEST_SKIP() << "Tcl keeps no allocation counts here";
  }
  const std::string big(1000, 'x');
  const tk::Value callback{tk::Command([] {})};
  auto fail = [&] {
    EXPECT_THROW(tk::call({"list", big, callback}), std::logic_error);
    EXPECT_THROW(
        tk::call({"list", tk::Value(std::vector<tk::Value>{big, callback})}),
        std::logic_error);
  };
  fail();  // Tcl's caches fill on first use
  const long long before = tk::detail::tcl_bytes_in_use();
  for (int i = 0; i < 300; ++i) fail();
  // Each leaking round would keep two copies of `big`: about 600 KB.
  EXPECT_LT(tk::detail::tcl_bytes_in_use() - before, 60000);
  ExpectNothingRan();
}

}  // namespace
