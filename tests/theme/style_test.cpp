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

// `text` with each @NAME of the palette replaced by its colour.
std::string expand(std::string text) {
  static const std::pair<const char*, const char*> kPalette[] = {
      {"@ACCENT_HOVER", theme::ACCENT_HOVER},
      {"@ON_ACCENT", theme::ON_ACCENT},
      {"@PANEL2", theme::PANEL2},
      {"@ACCENT", theme::ACCENT},
      {"@PANEL", theme::PANEL},
      {"@MUTED", theme::MUTED},
      {"@TEXT", theme::TEXT},
      {"@LINE", theme::LINE},
      {"@SIDE", theme::SIDE},
      {"@BG", theme::BG}};
  for (const auto& [name, colour] : kPalette) {
    for (auto at = text.find(name); at != std::string::npos;
         at = text.find(name, at))
      text.replace(at, std::string_view(name).size(), colour);
  }
  return text;
}

// What the sheet sets: each style's options and state maps by palette
// name (@BG...), so a palette change is made in the palette alone; the
// colours that belong to one state only are written as they are.
struct Sheet {
  const char* style;
  const char* options;  // as `ttk::style configure` gives them back
  const char* maps;     // as `ttk::style map` gives them back; order counts
};

const char* const kEntry =
    "-fieldbackground @PANEL -foreground @TEXT -background @PANEL2 "
    "-bordercolor @LINE -lightcolor @PANEL -darkcolor @PANEL -padding 5 "
    "-arrowcolor @TEXT -insertcolor @TEXT";
const char* const kEntryMaps =
    "-bordercolor {focus @ACCENT} -lightcolor {focus @PANEL} "
    "-fieldbackground {readonly @PANEL disabled @BG} "
    "-foreground {disabled #6B7080}";
const char* const kCheck =
    "-background @BG -foreground @TEXT -indicatorbackground @PANEL "
    "-indicatorforeground @ON_ACCENT -upperbordercolor @LINE "
    "-lowerbordercolor @LINE";
const char* const kCheckMaps =
    "-background {active @BG} "
    "-indicatorbackground {selected @ACCENT pressed @PANEL2}";
const char* const kScrollbar =
    "-background @PANEL2 -troughcolor @BG -bordercolor @BG "
    "-lightcolor @PANEL2 -darkcolor @PANEL2 -arrowcolor @MUTED -gripcount 0";
const char* const kProgress =
    "-background @ACCENT -troughcolor @PANEL -bordercolor @LINE "
    "-lightcolor @ACCENT -darkcolor @ACCENT";
const char* const kScale =
    "-background @ACCENT -troughcolor @PANEL2 -bordercolor @LINE "
    "-lightcolor @ACCENT -darkcolor @ACCENT";

const Sheet kSheet[] = {
    {".",
     "-background @BG -foreground @TEXT -fieldbackground @PANEL "
     "-font {{Segoe UI} 10} -bordercolor @LINE -darkcolor @PANEL "
     "-lightcolor @PANEL -troughcolor @PANEL -selectbackground @ACCENT "
     "-selectforeground @ON_ACCENT -insertcolor @TEXT -focuscolor @ACCENT "
     "-arrowcolor @TEXT",
     "-foreground {disabled #6B7080}"},
    {"TFrame", "-background @BG", ""},
    {"Card.TFrame", "-background @PANEL", ""},
    {"TLabel", "-background @BG -foreground @TEXT", ""},
    {"Title.TLabel", "-font {{Segoe UI Semibold} 17}", ""},
    {"Desc.TLabel", "-foreground @MUTED", ""},
    {"Cat.TLabel", "-font {{Segoe UI Semibold} 12} -foreground @ACCENT", ""},
    {"TButton",
     "-padding {14 7} -background @PANEL2 -foreground @TEXT -borderwidth 1 "
     "-bordercolor @LINE -lightcolor @PANEL2 -darkcolor @PANEL2 "
     "-relief flat",
     "-background {disabled @PANEL pressed @LINE active #2F3441} "
     "-bordercolor {active @MUTED} -lightcolor {active #2F3441} "
     "-darkcolor {active #2F3441}"},
    {"Accent.TButton",
     "-background @ACCENT -foreground @ON_ACCENT -bordercolor @ACCENT "
     "-lightcolor @ACCENT -darkcolor @ACCENT -font {{Segoe UI Semibold} 10} "
     "-focuscolor @ON_ACCENT",
     "-background {disabled #5C5326 pressed #E6BC1F active @ACCENT_HOVER} "
     "-foreground {disabled #A39878} -bordercolor {active @ACCENT_HOVER} "
     "-lightcolor {active @ACCENT_HOVER} -darkcolor {active @ACCENT_HOVER}"},
    {"Card.TButton",
     "-padding {12 12} -background @PANEL -bordercolor @LINE "
     "-lightcolor @PANEL -darkcolor @PANEL",
     "-background {active #2A2614} -bordercolor {active @ACCENT} "
     "-lightcolor {active #2A2614} -darkcolor {active #2A2614}"},
    {"Ghost.TButton",
     "-padding {10 5} -background @SIDE -bordercolor @SIDE "
     "-lightcolor @SIDE -darkcolor @SIDE -foreground @MUTED",
     "-foreground {active @ACCENT} -background {active @SIDE} "
     "-bordercolor {active @SIDE} -lightcolor {active @SIDE} "
     "-darkcolor {active @SIDE}"},
    {"TEntry", kEntry, kEntryMaps},
    {"TCombobox", kEntry, kEntryMaps},
    {"TSpinbox", kEntry, kEntryMaps},
    {"TCheckbutton", kCheck, kCheckMaps},
    {"TRadiobutton", kCheck, kCheckMaps},
    {"Treeview",
     "-background @PANEL -fieldbackground @PANEL -foreground @TEXT "
     "-rowheight 30 -bordercolor @LINE -lightcolor @PANEL "
     "-darkcolor @PANEL",
     "-background {selected @ACCENT} -foreground {selected @ON_ACCENT}"},
    {"Treeview.Heading",
     "-background @PANEL2 -foreground @MUTED -relief flat "
     "-bordercolor @LINE -lightcolor @PANEL2 -darkcolor @PANEL2 "
     "-font {{Segoe UI Semibold} 10} -padding 6",
     "-background {active @LINE} -foreground {active @TEXT}"},
    {"Nav.Treeview",
     "-background @SIDE -fieldbackground @SIDE -borderwidth 0 "
     "-rowheight 34",
     "-background {selected @ACCENT} -foreground {selected @ON_ACCENT}"},
    {"TNotebook", "-background @BG -bordercolor @LINE -tabmargins {2 4 2 0}",
     ""},
    {"TNotebook.Tab",
     "-background @PANEL -foreground @MUTED -padding {14 6} "
     "-bordercolor @LINE -lightcolor @PANEL -darkcolor @PANEL",
     "-background {selected @PANEL2} -foreground {selected @ACCENT} "
     "-lightcolor {selected @PANEL2}"},
    {"TLabelframe",
     "-background @BG -bordercolor @LINE -lightcolor @BG "
     "-darkcolor @BG",
     ""},
    {"TLabelframe.Label",
     "-background @BG -foreground @ACCENT "
     "-font {{Segoe UI Semibold} 10}",
     ""},
    {"TSeparator", "-background @LINE", ""},
    {"Vertical.TScrollbar", kScrollbar, "-background {active @LINE}"},
    {"Horizontal.TScrollbar", kScrollbar, "-background {active @LINE}"},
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
    for (const auto& [option, value] : dict(expand(row.options)))
      EXPECT_EQ(got[option], value) << option;
    Dict maps = dict(tk::call({"ttk::style", "map", row.style}));
    for (const auto& [option, value] : dict(expand(row.maps)))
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
      {"TButton", "-background", "", theme::PANEL2},
      {"TButton", "-background", "active", "#2F3441"},
      {"TButton", "-bordercolor", "active", theme::MUTED},
      {"TButton", "-background", "pressed active", theme::LINE},
      // "disabled" comes first, so it wins under the mouse too.
      {"TButton", "-background", "disabled active", theme::PANEL},
      {"TButton", "-foreground", "disabled", "#6B7080"},
      {"Accent.TButton", "-background", "", theme::ACCENT},
      {"Accent.TButton", "-background", "active", theme::ACCENT_HOVER},
      {"Accent.TButton", "-background", "pressed active", "#E6BC1F"},
      {"Accent.TButton", "-background", "disabled active", "#5C5326"},
      {"Accent.TButton", "-foreground", "disabled", "#A39878"},
      {"Accent.TButton", "-padding", "", "14 7"},  // from TButton
      {"TEntry", "-bordercolor", "", theme::LINE},
      {"TEntry", "-bordercolor", "focus", theme::ACCENT},
      {"TEntry", "-fieldbackground", "disabled", theme::BG},
      {"TEntry", "-foreground", "disabled", "#6B7080"},
      {"TCombobox", "-fieldbackground", "readonly", theme::PANEL},
      {"TCheckbutton", "-indicatorbackground", "", theme::PANEL},
      {"TCheckbutton", "-indicatorbackground", "selected pressed",
       theme::ACCENT},
      {"TCheckbutton", "-indicatorbackground", "pressed", theme::PANEL2},
      {"Treeview", "-background", "selected", theme::ACCENT},
      {"Treeview.Heading", "-background", "active", theme::LINE},
      {"Nav.Treeview", "-rowheight", "", "34"},
      {"TNotebook.Tab", "-foreground", "selected", theme::ACCENT},
      {"Title.TLabel", "-font", "", "{Segoe UI Semibold} 17"},
      {"Title.TLabel", "-background", "", theme::BG},  // from TLabel
      {"Desc.TLabel", "-font", "", "{Segoe UI} 10"},   // from "."
      {"Desc.TLabel", "-foreground", "", theme::MUTED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tk::call({"ttk::style", "lookup", c.style, c.option, c.state}),
              c.expected)
        << c.style << " " << c.option << " [" << c.state << "]";
  }
}

TEST_F(StyleTest, OptionDatabaseColoursDropDownListsAndMenus) {
  theme::style(root_);
  EXPECT_EQ(option_database(root_),
            (Dict{
                {"list background", theme::PANEL},
                {"list foreground", theme::TEXT},
                {"list selectbackground", theme::ACCENT},
                {"list selectforeground", theme::ON_ACCENT},
                {"menu background", theme::PANEL},
                {"menu foreground", theme::TEXT},
                {"menu activebackground", theme::ACCENT},
                {"menu activeforeground", theme::ON_ACCENT},
            }));
  EXPECT_EQ(root_.cget("background"), theme::BG);
}

TEST_F(StyleTest, ApplyingTwiceLooksTheSameAndBindsKeysOnce) {
  theme::style(root_);
  const std::string once = snapshot(root_);
  theme::style(root_);
  EXPECT_EQ(snapshot(root_), once);
  for (const char* cls : theme::TEXT_CLASSES) {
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
