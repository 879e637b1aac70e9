// The colour translation and the widget defaults, through real widgets
// read back with cget, with the theme installed as a program installs it.
#include "theme/translate.h"

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "theme/hooks.h"
#include "theme/marks.h"
#include "theme/palette.h"
#include "toolkit/display_text.h"
#include "toolkit/widgets.h"
#include "tools_daily/sticky_notes.h"

namespace {

using tk::Value;

// Reads the mark the theme keeps on the widget's record. A widget that has no marks yet counts as
// not darkened, so the tests can ask before and after the window is first mapped.
bool dark_done(const tk::Widget& w) {
  const theme::Marks* m = theme::find_marks(*w.record());
  return m != nullptr && m->dark_done;
}

// Puts the theme around the base fixture: installed before the base sets up and taken out after
// the base has torn down, so the hooks are in place for the whole life of what the base creates
// and destroys.
class ThemeTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    theme::install();
    qvtest::TkTest::SetUp();
  }
  void TearDown() override {
    qvtest::TkTest::TearDown();
    theme::uninstall();
  }
  // Number of our callbacks in the binding script of `tag` for `seq`.
  static int callbacks_bound(const std::string& tag, const std::string& seq) {
    // With a tag and a sequence but no script, Tk's bind gives back the script bound there, or an
    // empty text when there is none, which counts as 0.
    std::string script = tk::call({"bind", tag, seq});
    int n = 0;
    // Each search starts one character past the last hit, so the loop moves on and ends at npos. A
    // script that holds the prefix twice gives 2, which is how a doubled binding would show.
    for (std::size_t p = script.find("_qv_cb"); p != std::string::npos;
         p = script.find("_qv_cb", p + 1)) {
      ++n;
    }
    return n;
  }
};

// One row of the table below: a widget is made by `command` with the options in `create`, then
// `option` is read back and compared as text, so a number such as 3 is expected as "3".
struct Case {
  const char* what;
  const char* command;  // widget class command
  tk::Options create;
  const char* option;  // read back with cget
  const char* want;
};

TEST_F(ThemeTest, WidgetOptionsReadBackTranslated) {
  // The result depends on the option and the widget class as well as on the colour. #111827
  // becomes #0B0C10 as a label's background but #F7F5EF as its text, and #ffffff becomes #101218
  // on a label but stays on a button. Rows that leave an option out check the theme's default, and
  // the borderwidth row checks that a caller's long option name wins over a default set under the
  // short one.
  const std::vector<Case> cases = {
      {"upper-case white",
       "label",
       {{"background", "#FFFFFF"}},
       "background",
       "#101218"},
      {"named white", "label", {{"bg", "white"}}, "background", "#101218"},
      {"white text stays", "label", {{"fg", "white"}}, "foreground", "white"},
      {"dark grey as background",
       "label",
       {{"bg", "#111827"}},
       "background",
       "#0B0C10"},
      {"dark grey as text",
       "label",
       {{"fg", "#111827"}},
       "foreground",
       "#F7F5EF"},
      {"system face any case",
       "label",
       {{"bg", "SystemButtonFace"}},
       "background",
       "#1C1F27"},
      {"unmapped colour kept as written",
       "label",
       {{"bg", "#ABCDEF"}},
       "background",
       "#ABCDEF"},
      {"selection colours untouched",
       "listbox",
       {{"selectbackground", "#dbeafe"}},
       "selectbackground",
       "#dbeafe"},
      {"button background is a swatch",
       "button",
       {{"bg", "#ffffff"}, {"activebackground", "#e5e7eb"}, {"fg", "#111827"}},
       "background",
       "#ffffff"},
      {"button active background too",
       "button",
       {{"bg", "#ffffff"}, {"activebackground", "#e5e7eb"}, {"fg", "#111827"}},
       "activebackground",
       "#e5e7eb"},
      {"button text translated",
       "button",
       {{"bg", "#ffffff"}, {"fg", "#111827"}},
       "foreground",
       "#F7F5EF"},
      {"plain button gets its default", "button", {}, "background", "#262A35"},
      {"themed label text",
       "ttk::label",
       {{"foreground", "#16a34a"}},
       "foreground",
       "#4ADE80"},
      {"themed label muted",
       "ttk::label",
       {{"foreground", "#6b7280"}},
       "foreground",
       "#A9AEBA"},
      {"canvas background",
       "canvas",
       {{"background", "#ffffff"}, {"highlightthickness", 0}},
       "background",
       "#101218"},
      {"text box of a page",
       "text",
       {{"background", "#f6f7f9"}, {"relief", "sunken"}},
       "background",
       "#1C1F27"},
      {"text keeps the caller's relief",
       "text",
       {{"background", "#f6f7f9"}, {"relief", "sunken"}},
       "relief",
       "sunken"},
      {"text default cursor colour", "text", {}, "insertbackground", "#F7F5EF"},
      {"text default ring", "text", {}, "highlightbackground", "#323745"},
      {"label default text colour",
       "label",
       {{"background", "#ffffff"}},
       "foreground",
       "#F7F5EF"},
      {"borderwidth against default bd",
       "text",
       {{"borderwidth", 3}},
       "borderwidth",
       "3"},
      {"scale trough",
       "scale",
       {{"troughcolor", "#e5e7eb"}},
       "troughcolor",
       "#262A35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new widget for each row, so no option set by an earlier row can reach a later one.
    tk::Widget w = tk::make(root_, c.command, c.create);
    EXPECT_EQ(w.cget(c.option), c.want);
  }
}

// Items have their own map, apart from the one for widget text: black in its three spellings and
// white stay as written here, while a label's -fg of #000 is translated in the next test.
TEST_F(ThemeTest, CanvasItemsUseTheItemMap) {
  auto canvas = tk::make<tk::Canvas>(root_, "canvas");
  const struct {
    const char* fill;
    const char* want;
  } cases[] = {{"#111827", "#F7F5EF"}, {"#6b7280", "#A9AEBA"},
               {"#000", "#000"},       {"#000000", "#000000"},
               {"black", "black"},     {"#ffffff", "#ffffff"},
               {"#2563eb", "#2563eb"}};
  for (const auto& c : cases) {
    // Fill and outline get the same colour, so one item shows that both options go through the
    // same map.
    int id = canvas.create_item("rectangle", {0, 0, 4, 4},
                                {{"fill", c.fill}, {"outline", c.fill}});
    EXPECT_EQ(canvas.itemcget(std::to_string(id), "fill"), c.want) << c.fill;
    EXPECT_EQ(canvas.itemcget(std::to_string(id), "outline"), c.want) << c.fill;
  }
  // The packer's -fill on a canvas has no map entry.
  canvas.pack({{"fill", "both"}});
  EXPECT_NE(tk::call({"pack", "info", canvas}).find("-fill both"),
            std::string::npos);
}

TEST_F(ThemeTest, TranslateListRules) {
  auto label = tk::make(root_, "label");
  auto canvas = tk::make(root_, "canvas");
  // The list mixes the edge cases: a value that is no colour (5), a -fill on a widget that is not
  // a canvas, and a last option with no value. Only -fg may change; the rest, the lone -background
  // included, must come back in the same order.
  const tk::OptionList in = {"-bg",   5,         "-fg",        "#000",
                             "-fill", "#111827", "-background"};
  tk::OptionList out = theme::_translate(label, in);
  EXPECT_EQ(out, (tk::OptionList{"-bg", 5, "-fg", "#F7F5EF", "-fill", "#111827",
                                 "-background"}));
  EXPECT_EQ(theme::_translate(label, out),
            out);  // translating twice changes nothing
  EXPECT_EQ(theme::_translate(canvas, {"-fill", "#111827"}),
            (tk::OptionList{"-fill", "#F7F5EF"}));
  // A list value is not text: left alone.
  tk::OptionList list_value = {"-bg", Value(std::vector<Value>{"#ffffff"})};
  EXPECT_EQ(theme::_translate(label, list_value), list_value);
  // A default-made widget stands for no window. The question must still be answerable, and the
  // answer is no.
  EXPECT_FALSE(theme::_is_raw(tk::Widget()));
}

TEST_F(ThemeTest, RawWindowsAtAnyDepthKeepTheirColours) {
  auto note = tk::make(root_, "toplevel");
  EXPECT_EQ(note.cget("background"), "#101218");  // created before the mark
  theme::set_raw_colors(note, true);
  // The mark governs what is set from now on: the same window that had its default darkened at
  // creation now takes a colour as written.
  note.configure({{"background", "#fef08a"}});
  EXPECT_EQ(note.cget("background"), "#fef08a");
  // Neither the frame nor the text box is marked. They count as raw because the toplevel above
  // them is, one level up for the frame and two for the text box.
  auto inner = tk::make(note, "frame");
  auto deep = tk::make(inner, "text", {{"background", "#ffffff"}});
  EXPECT_EQ(deep.cget("background"), "#ffffff");
  // No defaults inside: Tk's own text colour, not the theme's.
  EXPECT_NE(deep.cget("foreground"), "#F7F5EF");
  EXPECT_TRUE(theme::_is_raw(deep));
  EXPECT_EQ(theme::_translate(deep, {"-bg", "#ffffff"}),
            (tk::OptionList{"-bg", "#ffffff"}));
  // A toplevel inside a raw window: no defaults, untranslated, but it
  // still gets the title-bar binding.
  auto popup = tk::make(inner, "toplevel", {{"background", "white"}});
  EXPECT_EQ(popup.cget("background"), "white");
  EXPECT_EQ(callbacks_bound(popup.path(), "<Map>"), 1);
}

TEST_F(ThemeTest, TreeTagsTranslateOnlyTheirColours) {
  auto tree = tk::make<tk::Treeview>(root_, "ttk::treeview");
  tree.tag_configure("ok",
                     {{"background", "#dcfce7"}, {"foreground", "#16a34a"}});
  EXPECT_EQ(tree.tag_query("ok", "background"), "#13261A");
  EXPECT_EQ(tree.tag_query("ok", "foreground"), "#4ADE80");
  auto raw = tk::make(root_, "toplevel");
  theme::set_raw_colors(raw, true);
  // Tags follow the same rule as widget options: the mark on the enclosing toplevel is enough to
  // keep both colours as given.
  auto inner = tk::make<tk::Treeview>(raw, "ttk::treeview");
  inner.tag_configure("ok",
                      {{"background", "#dcfce7"}, {"foreground", "#16a34a"}});
  EXPECT_EQ(inner.tag_query("ok", "background"), "#dcfce7");
  EXPECT_EQ(inner.tag_query("ok", "foreground"), "#16a34a");
  // Themed styles are never translated.
  tk::call(
      {"ttk::style", "configure", "Probe.TLabel", "-background", "#ffffff"});
  EXPECT_EQ(tk::call({"ttk::style", "lookup", "Probe.TLabel", "-background"}),
            "#ffffff");
}

TEST_F(ThemeTest, ToplevelsGetOneMapBindingAndDarkenOnce) {
  // Were the hooks placed twice, the toplevel below would get two callbacks and the count of 1
  // would fail.
  theme::install();  // a second call places nothing
  auto top = tk::make(root_, "toplevel");
  EXPECT_EQ(callbacks_bound(top.path(), "<Map>"), 1);
  // Creation only places the binding. The darkening waits for the Map event, which arrives while
  // settle runs, so the mark is unset here and set two lines on.
  EXPECT_FALSE(dark_done(top));
  settle();
  EXPECT_TRUE(dark_done(top));
  // Hiding and showing the window maps it a second time. The count after that must still be 1, so
  // handling a Map event may not bind again.
  top.wm({"withdraw"});
  settle();
  top.wm({"deiconify"});
  tk::make(top, "frame", {{"width", 20}, {"height", 20}}).pack();
  settle();
  EXPECT_EQ(callbacks_bound(top.path(), "<Map>"), 1);
  // An existing <Map> binding of the window survives the theme's.
  int mine = 0;
  // Both handlers have to run for the one mapping: `mine` reaches 1 and the window is marked as
  // darkened.
  auto other = tk::make(root_, "toplevel");
  other.bind(
      "<Map>", [&](tk::Event&) { ++mine; }, true);
  settle();
  EXPECT_EQ(mine, 1);
  EXPECT_TRUE(dark_done(other));
}

TEST_F(ThemeTest, NoteRowsShowDarkTintsWhileNoteWindowsKeepTheirColours) {
  qvtest::TempDir dir;
  // The variable points at the temporary folder before the tool is built, and the order of the
  // locals matters: the tool is destroyed first, then the variable is put back, then the folder
  // goes.
  qvtest::ScopedEnv appdata("APPDATA", qvtest::utf8(dir.path()));
  tools_daily::StickyNotes tool;
  tool.build(tk::make(root_, "frame"));
  const char* tints[] = {"#2A2410", "#13261A", "#172036", "#2B1517", "#231A33"};
  // Five new notes take the five colours in turn, so note i has COLORS[i] in its window and
  // tints[i] in its list row. Note 0, for example, shows #2A2410 in the list.
  for (int i = 0; i < 5; ++i) tool.new_();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tool.lb.itemcget(i, "background"), tints[i]);
    // Windows are looked up by the note's id, not by its row; at() throws if a note has no open
    // window.
    const auto& w = tool.wins.at(tool.notes[i]["id"]);
    std::string color = tools_daily::StickyNotes::COLORS[i].data();
    EXPECT_EQ(w.top.cget("background"), color);
    EXPECT_EQ(w.text.cget("background"), color);
    EXPECT_NE(w.text.cget("foreground"), "#F7F5EF");
  }
  EXPECT_EQ(tool.lb.cget("background"), "#1C1F27");
  EXPECT_EQ(tool.lb.cget("foreground"), "#F7F5EF");
}

// The theme gives the toolkit its dialog labels and wrap policy, and can
// take all it placed out again.
TEST_F(ThemeTest, UninstallTakesHooksLabelsAndWrapPolicyOut) {
  EXPECT_EQ(tk::dialog_labels().ok, "موافق");
  EXPECT_EQ(tk::dialog_labels().no, "لا");
  // The wrap policy looks at the text too: for the same widget class, Arabic words are wrapped by
  // the layer and plain English ones are not.
  EXPECT_TRUE(tk::wrapped_by_layer("ttk::label", "ملاحظات صغيرة"));
  EXPECT_FALSE(tk::wrapped_by_layer("ttk::label", "plain words"));
  EXPECT_EQ(tk::make(root_, "label").cget("background"), "#101218");

  // Taken out while the root window is still alive, so what follows shows that widgets made from
  // here on get no translation, no defaults and no Map binding.
  theme::uninstall();
  EXPECT_FALSE(theme::installed());
  EXPECT_EQ(tk::dialog_labels().ok, "");
  EXPECT_FALSE(tk::wrapped_by_layer("ttk::label", "ملاحظات صغيرة"));
  auto plain = tk::make(root_, "label", {{"background", "#ffffff"}});
  EXPECT_EQ(plain.cget("background"), "#ffffff");
  auto top = tk::make(root_, "toplevel");
  EXPECT_EQ(callbacks_bound(top.path(), "<Map>"), 0);

  // Shows that the theme can be placed again after removal, and leaves it installed for the
  // fixture's own uninstall in TearDown.
  theme::install();
  EXPECT_EQ(
      tk::make(root_, "label", {{"background", "#ffffff"}}).cget("background"),
      "#101218");
}

}  // namespace
