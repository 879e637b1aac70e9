// The themed style sheet and the dark title bar, on real Tk.
#include "theme/style.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "support/tk_fixture.h"
#include "theme/clipboard_keys.h"
#include "theme/palette.h"
#include "theme/titlebar.h"
#include "theme/titlebar_internal.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace {

using qvtest::TkTest;
using StyleTest = TkTest;
using TitlebarTest = TkTest;

using Dict = std::map<std::string, std::string>;

// A Tcl dict ("-key value -key value") as a map.
Dict dict(const std::string& text) {
  std::vector<std::string> items = tk::split_list(text);
  Dict out;
  for (std::size_t i = 0; i + 1 < items.size(); i += 2)
    out[items[i]] = items[i + 1];
  return out;
}

// What the sheet sets, written out independently of the code. Palette:
// BG #101218, SIDE #15171E, PANEL #1C1F27, PANEL2 #262A35, LINE #323745,
// TEXT #F7F5EF, MUTED #A9AEBA, ACCENT #FFD12E, ACCENT_HOVER #FFE066,
// ON_ACCENT #101218.
struct Sheet {
  const char* style;
  const char* options;  // as `ttk::style configure` gives them back
  const char* maps;     // as `ttk::style map` gives them back; order counts
};

const char* const kEntry =
    "-fieldbackground #1C1F27 -foreground #F7F5EF -background #262A35 "
    "-bordercolor #323745 -lightcolor #1C1F27 -darkcolor #1C1F27 -padding 5 "
    "-arrowcolor #F7F5EF -insertcolor #F7F5EF";
const char* const kEntryMaps =
    "-bordercolor {focus #FFD12E} -lightcolor {focus #1C1F27} "
    "-fieldbackground {readonly #1C1F27 disabled #101218} "
    "-foreground {disabled #6B7080}";
const char* const kCheck =
    "-background #101218 -foreground #F7F5EF -indicatorbackground #1C1F27 "
    "-indicatorforeground #101218 -upperbordercolor #323745 "
    "-lowerbordercolor #323745";
const char* const kCheckMaps =
    "-background {active #101218} "
    "-indicatorbackground {selected #FFD12E pressed #262A35}";
const char* const kScrollbar =
    "-background #262A35 -troughcolor #101218 -bordercolor #101218 "
    "-lightcolor #262A35 -darkcolor #262A35 -arrowcolor #A9AEBA -gripcount 0";
const char* const kProgress =
    "-background #FFD12E -troughcolor #1C1F27 -bordercolor #323745 "
    "-lightcolor #FFD12E -darkcolor #FFD12E";
const char* const kScale =
    "-background #FFD12E -troughcolor #262A35 -bordercolor #323745 "
    "-lightcolor #FFD12E -darkcolor #FFD12E";

const Sheet kSheet[] = {
    {".",
     "-background #101218 -foreground #F7F5EF -fieldbackground #1C1F27 "
     "-font {{Segoe UI} 10} -bordercolor #323745 -darkcolor #1C1F27 "
     "-lightcolor #1C1F27 -troughcolor #1C1F27 -selectbackground #FFD12E "
     "-selectforeground #101218 -insertcolor #F7F5EF -focuscolor #FFD12E "
     "-arrowcolor #F7F5EF",
     "-foreground {disabled #6B7080}"},
    {"TFrame", "-background #101218", ""},
    {"Card.TFrame", "-background #1C1F27", ""},
    {"TLabel", "-background #101218 -foreground #F7F5EF", ""},
    {"Title.TLabel", "-font {{Segoe UI Semibold} 17}", ""},
    {"Desc.TLabel", "-foreground #A9AEBA", ""},
    {"Cat.TLabel", "-font {{Segoe UI Semibold} 12} -foreground #FFD12E", ""},
    {"TButton",
     "-padding {14 7} -background #262A35 -foreground #F7F5EF -borderwidth 1 "
     "-bordercolor #323745 -lightcolor #262A35 -darkcolor #262A35 "
     "-relief flat",
     "-background {disabled #1C1F27 pressed #323745 active #2F3441} "
     "-bordercolor {active #A9AEBA} -lightcolor {active #2F3441} "
     "-darkcolor {active #2F3441}"},
    {"Accent.TButton",
     "-background #FFD12E -foreground #101218 -bordercolor #FFD12E "
     "-lightcolor #FFD12E -darkcolor #FFD12E -font {{Segoe UI Semibold} 10}",
     "-background {disabled #5C5326 pressed #E6BC1F active #FFE066} "
     "-foreground {disabled #A39878} -bordercolor {active #FFE066} "
     "-lightcolor {active #FFE066} -darkcolor {active #FFE066}"},
    {"Card.TButton",
     "-padding {12 12} -background #1C1F27 -bordercolor #323745 "
     "-lightcolor #1C1F27 -darkcolor #1C1F27",
     "-background {active #2A2614} -bordercolor {active #FFD12E} "
     "-lightcolor {active #2A2614} -darkcolor {active #2A2614}"},
    {"Ghost.TButton",
     "-padding {10 5} -background #15171E -bordercolor #15171E "
     "-lightcolor #15171E -darkcolor #15171E -foreground #A9AEBA",
     "-foreground {active #FFD12E} -background {active #15171E} "
     "-bordercolor {active #15171E} -lightcolor {active #15171E} "
     "-darkcolor {active #15171E}"},
    {"TEntry", kEntry, kEntryMaps},
    {"TCombobox", kEntry, kEntryMaps},
    {"TSpinbox", kEntry, kEntryMaps},
    {"TCheckbutton", kCheck, kCheckMaps},
    {"TRadiobutton", kCheck, kCheckMaps},
    {"Treeview",
     "-background #1C1F27 -fieldbackground #1C1F27 -foreground #F7F5EF "
     "-rowheight 30 -bordercolor #323745 -lightcolor #1C1F27 "
     "-darkcolor #1C1F27",
     "-background {selected #FFD12E} -foreground {selected #101218}"},
    {"Treeview.Heading",
     "-background #262A35 -foreground #A9AEBA -relief flat "
     "-bordercolor #323745 -lightcolor #262A35 -darkcolor #262A35 "
     "-font {{Segoe UI Semibold} 10} -padding 6",
     "-background {active #323745} -foreground {active #F7F5EF}"},
    {"Nav.Treeview",
     "-background #15171E -fieldbackground #15171E -borderwidth 0 "
     "-rowheight 34",
     "-background {selected #FFD12E} -foreground {selected #101218}"},
    {"TNotebook",
     "-background #101218 -bordercolor #323745 -tabmargins {2 4 2 0}", ""},
    {"TNotebook.Tab",
     "-background #1C1F27 -foreground #A9AEBA -padding {14 6} "
     "-bordercolor #323745 -lightcolor #1C1F27 -darkcolor #1C1F27",
     "-background {selected #262A35} -foreground {selected #FFD12E} "
     "-lightcolor {selected #262A35}"},
    {"TLabelframe",
     "-background #101218 -bordercolor #323745 -lightcolor #101218 "
     "-darkcolor #101218",
     ""},
    {"TLabelframe.Label",
     "-background #101218 -foreground #FFD12E "
     "-font {{Segoe UI Semibold} 10}",
     ""},
    {"TSeparator", "-background #323745", ""},
    {"Vertical.TScrollbar", kScrollbar, "-background {active #323745}"},
    {"Horizontal.TScrollbar", kScrollbar, "-background {active #323745}"},
    {"Vertical.TProgressbar", kProgress, ""},
    {"Horizontal.TProgressbar", kProgress, ""},
    {"Vertical.TScale", kScale, ""},
    {"Horizontal.TScale", kScale, ""},
};

// The option database as widgets created after the sheet see it.
Dict option_database(const tk::Widget& root) {
  Dict out;
  auto combo = tk::make(root, "ttk::combobox");
  // Builds the drop-down list without showing it.
  std::string popdown = tk::call({"ttk::combobox::PopdownWindow", combo});
  std::string list = popdown + ".f.l";
  for (const char* o :
       {"background", "foreground", "selectbackground", "selectforeground"})
    out[std::string("list ") + o] =
        tk::call({list, "cget", "-" + std::string(o)});
  auto menu = tk::make(root, "menu");
  for (const char* o :
       {"background", "foreground", "activebackground", "activeforeground"})
    out[std::string("menu ") + o] = menu.cget(o);
  combo.destroy();
  menu.destroy();
  return out;
}

// Everything the sheet sets, as Tk reports it.
std::string snapshot(const tk::Widget& root) {
  std::string s = tk::call({"ttk::style", "theme", "use"}) + "\n";
  for (const Sheet& row : kSheet) {
    s += row.style;
    s += ": " + tk::call({"ttk::style", "configure", row.style});
    s += " | " + tk::call({"ttk::style", "map", row.style}) + "\n";
  }
  s += tk::call({"ttk::style", "layout", "Nav.Treeview"}) + "\n";
  for (const auto& [k, v] : option_database(root)) s += k + "=" + v + "\n";
  s += root.cget("background") + "\n";
  return s;
}

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (auto at = hay.find(needle); at != std::string::npos;
       at = hay.find(needle, at + 1))
    ++n;
  return n;
}

TEST_F(StyleTest, EveryStyleGetsItsOptionsAndOrderedStateMaps) {
  theme::style(root_);
  EXPECT_EQ(tk::call({"ttk::style", "theme", "use"}), "clam");
  for (const Sheet& row : kSheet) {
    SCOPED_TRACE(row.style);
    // Only what the sheet sets: clam has settings of its own besides.
    Dict got = dict(tk::call({"ttk::style", "configure", row.style}));
    for (const auto& [option, value] : dict(row.options))
      EXPECT_EQ(got[option], value) << option;
    Dict maps = dict(tk::call({"ttk::style", "map", row.style}));
    for (const auto& [option, value] : dict(row.maps))
      EXPECT_EQ(maps[option], value) << option;
  }
  EXPECT_EQ(tk::call({"ttk::style", "layout", "Nav.Treeview"}),
            "Treeview.treearea -sticky nswe");
}

// On a 144 DPI Windows screen every size of the sheet is half as large
// again (rounded), so themed widgets grow with their fonts.
TEST_F(StyleTest, SizesGrowWithThePixelScale) {
  tk::set_pixel_scale(1.5);
  theme::style(root_);
  tk::set_pixel_scale(1.0);
  const struct {
    const char* style;
    const char* option;
    const char* expected;  // at 96 DPI: 14 7, 1, 12 12, 5, 30, 34, 6, 2 4 2 0
  } cases[] = {
      {"TButton", "-padding", "21 11"},
      {"TButton", "-borderwidth", "2"},
      {"Card.TButton", "-padding", "18 18"},
      {"TEntry", "-padding", "8"},
      {"Treeview", "-rowheight", "45"},
      {"Nav.Treeview", "-rowheight", "51"},
      {"Treeview.Heading", "-padding", "9"},
      {"TNotebook", "-tabmargins", "3 6 3 0"},
      // Clam's own sizes, given by the sheet so they grow too: 10, 1 1 4
      // 1, 14, 14, 10.
      {"TCheckbutton", "-indicatorsize", "15"},
      {"TRadiobutton", "-indicatormargin", "2 2 6 2"},
      {"Vertical.TScrollbar", "-arrowsize", "21"},
      {"TCombobox", "-arrowsize", "21"},
      {"TSpinbox", "-arrowsize", "15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tk::call({"ttk::style", "lookup", c.style, c.option}), c.expected)
        << c.style << " " << c.option;
  }
}

TEST_F(StyleTest, WidgetsInEachStateLookAsTheSheetSays) {
  theme::style(root_);
  struct Case {
    const char* style;
    const char* option;
    const char* state;
    const char* expected;
  };
  const Case cases[] = {
      {"TButton", "-background", "", "#262A35"},
      {"TButton", "-background", "active", "#2F3441"},
      {"TButton", "-bordercolor", "active", "#A9AEBA"},
      {"TButton", "-background", "pressed active", "#323745"},
      // "disabled" comes first, so it wins under the mouse too.
      {"TButton", "-background", "disabled active", "#1C1F27"},
      {"TButton", "-foreground", "disabled", "#6B7080"},
      {"Accent.TButton", "-background", "", "#FFD12E"},
      {"Accent.TButton", "-background", "active", "#FFE066"},
      {"Accent.TButton", "-background", "pressed active", "#E6BC1F"},
      {"Accent.TButton", "-background", "disabled active", "#5C5326"},
      {"Accent.TButton", "-foreground", "disabled", "#A39878"},
      {"Accent.TButton", "-padding", "", "14 7"},  // from TButton
      {"TEntry", "-bordercolor", "", "#323745"},
      {"TEntry", "-bordercolor", "focus", "#FFD12E"},
      {"TEntry", "-fieldbackground", "disabled", "#101218"},
      {"TEntry", "-foreground", "disabled", "#6B7080"},
      {"TCombobox", "-fieldbackground", "readonly", "#1C1F27"},
      {"TCheckbutton", "-indicatorbackground", "", "#1C1F27"},
      {"TCheckbutton", "-indicatorbackground", "selected pressed", "#FFD12E"},
      {"TCheckbutton", "-indicatorbackground", "pressed", "#262A35"},
      {"Treeview", "-background", "selected", "#FFD12E"},
      {"Treeview.Heading", "-background", "active", "#323745"},
      {"Nav.Treeview", "-rowheight", "", "34"},
      {"TNotebook.Tab", "-foreground", "selected", "#FFD12E"},
      {"Title.TLabel", "-font", "", "{Segoe UI Semibold} 17"},
      {"Title.TLabel", "-background", "", "#101218"},  // from TLabel
      {"Desc.TLabel", "-font", "", "{Segoe UI} 10"},   // from "."
      {"Desc.TLabel", "-foreground", "", "#A9AEBA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tk::call({"ttk::style", "lookup", c.style, c.option, c.state}),
              c.expected)
        << c.style << " " << c.option << " [" << c.state << "]";
  }
}

TEST_F(StyleTest, OptionDatabaseColoursDropDownListsAndMenus) {
  theme::style(root_);
  EXPECT_EQ(option_database(root_), (Dict{
                                        {"list background", "#1C1F27"},
                                        {"list foreground", "#F7F5EF"},
                                        {"list selectbackground", "#FFD12E"},
                                        {"list selectforeground", "#101218"},
                                        {"menu background", "#1C1F27"},
                                        {"menu foreground", "#F7F5EF"},
                                        {"menu activebackground", "#FFD12E"},
                                        {"menu activeforeground", "#101218"},
                                    }));
  EXPECT_EQ(root_.cget("background"), "#101218");
}

TEST_F(StyleTest, ApplyingTwiceLooksTheSameAndBindsKeysOnce) {
  theme::style(root_);
  const std::string once = snapshot(root_);
  theme::style(root_);
  EXPECT_EQ(snapshot(root_), once);
  for (const char* cls : theme::_TEXT_CLASSES) {
    EXPECT_EQ(count(tk::call({"bind", cls, "<Control-KeyPress>"}), "_qv_cb"), 1)
        << cls;
  }
  EXPECT_EQ(count(tk::call({"bind", "TEntry", "<Button-3>"}), "_qv_cb"), 1);
}

TEST_F(StyleTest, ATkErrorEndsTheSheetAndReachesTheCaller) {
  auto gone = tk::make(root_, "toplevel");
  gone.destroy();
  // Setting the background of a window that is gone fails; the title bar
  // and clipboard steps after it do not run.
  EXPECT_THROW(theme::style(gone), tk::TclError);
  EXPECT_EQ(tk::call({"ttk::style", "theme", "use"}), "clam");
  EXPECT_EQ(tk::call({"bind", "Entry", "<Control-KeyPress>"}).find("_qv_cb"),
            std::string::npos);
}

TEST(ColorRefTest, DigitPairsAreReadBlueGreenRed) {
  struct Case {
    const char* hex;
    std::uint32_t expected;
  } cases[] = {
      {"#15171E", 0x1E1715},  // SIDE, the caption colour: 1971989
      {"#ffd12e", 0x2ED1FF}, {"#000000", 0}, {"15171E", 0},  // no hash
      {"#15171", 0},                                         // too short
      {"#15171G", 0},                                        // not hexadecimal
  };
  for (const Case& c : cases)
    EXPECT_EQ(theme::detail::_colorref(c.hex), c.expected) << c.hex;
  EXPECT_EQ(theme::detail::_colorref(theme::SIDE), 1971989u);
}

// Runs a program without a shell and gives its output, or nullopt when
// it is not installed.
std::optional<std::string> run_tool(std::vector<tk::Value> argv) {
  if (tk::call({"auto_execok", argv.front()}).empty()) return std::nullopt;
  argv.insert(argv.begin(), tk::Value("exec"));
  return tk::call(std::span<const tk::Value>(argv));
}

// The _GTK_THEME_VARIANT of the window that holds `w`'s Tk window (Tk's
// wrapper, which the window manager manages), or nullopt when the X tools
// are missing or Tk is not on X11.
std::optional<std::string> theme_variant(const tk::Widget& w) {
  if (tk::call({"tk", "windowingsystem"}) != "x11") return std::nullopt;
  auto tree = run_tool({"xwininfo", "-children", "-id", w.winfo("id")});
  if (!tree) return std::nullopt;
  std::smatch m;
  if (!std::regex_search(*tree, m,
                         std::regex("Parent window id: (0x[0-9a-f]+)")))
    return "no parent";
  return run_tool({"xprop", "-id", m[1].str(), "_GTK_THEME_VARIANT"});
}

TEST_F(TitlebarTest, AWindowThatIsGoneIsLeftAlone) {
  auto top = tk::make(root_, "toplevel");
  top.destroy();
  bool idle_ran = false;
  tk::call({"after", "idle",
            tk::Ref{root_.register_callback([&] { idle_ran = true; })}});
  theme::dark_titlebar(top);
  theme::dark_titlebar(top, true);
  theme::dark_titlebar(tk::Widget());
  // It stopped before letting Tk run its idle work.
  EXPECT_FALSE(idle_ran);
}

TEST_F(TitlebarTest, ALiveWindowLetsTkFinishItsIdleWorkFirst) {
  auto top = tk::make(root_, "toplevel");
  bool idle_ran = false;
  tk::call({"after", "idle",
            tk::Ref{root_.register_callback([&] { idle_ran = true; })}});
  EXPECT_NO_THROW(theme::dark_titlebar(top, true));
  EXPECT_TRUE(idle_ran);
}

TEST_F(TitlebarTest, ALiveWindowGetsTheDarkVariant) {
  auto top = tk::make(root_, "toplevel");
  settle();
  const auto before = theme_variant(top);
  if (!before) GTEST_SKIP() << "needs X11 with xwininfo and xprop";
  EXPECT_EQ(before->find("dark"), std::string::npos) << *before;
  theme::dark_titlebar(top, true);
  EXPECT_EQ(theme_variant(top), "_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\"");
}

TEST_F(TitlebarTest, TheStyleSheetDarkensTheRoot) {
  theme::style(root_);
  const auto variant = theme_variant(root_);
  if (!variant) GTEST_SKIP() << "needs X11 with xwininfo and xprop";
  EXPECT_EQ(*variant, "_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\"");
}

}  // namespace
