// Tk's own X11 dialogs in Arabic and dark, on real Tk.
#include "theme/tk_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/tk_fixture.h"
#include "theme/palette.h"
#include "theme/style.h"
#include "toolkit/display_text.h"
#include "toolkit/interp.h"

namespace {

using TkDialogsTest = qvtest::TkTest;

// A text as Tk's dialog code (in namespace `ns`) looks it up.
std::string tk_text(const std::string& ns, const std::string& english) {
  const tk::Value lookup(std::vector<tk::Value>{"s", "::msgcat::mc $s", ns});
  return tk::call({"apply", lookup, english});
}

// Every descendant of `path` of the Tk class `cls`.
void find_class(const std::string& path, const std::string& cls,
                std::vector<std::string>& out) {
  for (const std::string& child : tk::call_list({"winfo", "children", path})) {
    if (tk::call({"winfo", "class", child}) == cls) out.push_back(child);
    find_class(child, cls, out);
  }
}

// The screen, for people to look at, as build/artifacts/`name` (when
// ImageMagick is there).
void screenshot(const std::string& name) {
  if (std::system("command -v import >/dev/null 2>&1") != 0) return;
  auto dir =
      platform::executable_path().parent_path().parent_path() / "artifacts";
  std::filesystem::create_directories(dir);
  std::string cmd =
      "import -window root '" + (dir / name).string() + "' 2>/dev/null";
  (void)std::system(cmd.c_str());
}

struct Seen {
  bool dialog = false;
  std::string list_background;
  std::string type_text;
  std::vector<std::string> name_fills;
  bool cancel_found = false;
};

// Looks at the open file chooser, takes a screenshot, and cancels it with its
// own button, found by its Arabic text.
void look_at_chooser(Seen& seen) {
  const std::string w = ".__tk_filedialog";
  if (tk::call({"winfo", "exists", w}) != "1") return;
  seen.dialog = true;
  std::vector<std::string> canvases, menus, buttons;
  find_class(w, "Canvas", canvases);
  find_class(w, "TMenubutton", menus);
  find_class(w, "TButton", buttons);
  if (!canvases.empty()) {
    seen.list_background = tk::call({canvases[0], "cget", "-background"});
    for (const std::string& id :
         tk::call_list({canvases[0], "find", "withtag", "text"})) {
      seen.name_fills.push_back(
          tk::call({canvases[0], "itemcget", id, "-fill"}));
    }
  }
  for (const std::string& m : menus)
    seen.type_text += tk::call({m, "cget", "-text"});
  screenshot("linux_file_dialog.png");
  for (const std::string& b : buttons) {
    if (tk::call({b, "cget", "-text"}) == tk::to_visual("إلغاء")) {
      seen.cancel_found = true;
      tk::call({b, "invoke"});
      return;
    }
  }
  tk::call({"set", "::tk::Priv(selectFilePath)", ""});
}

TEST_F(TkDialogsTest, TextsAreArabicEvenWhereTkHasAnEnglishCatalogue) {
  // An English desktop: Tk's own catalogue for "en" lives in ::tk, which
  // msgcat searches before the global namespace.
  tk::call({"package", "require", "msgcat"});
  const std::string saved = tk::call({"::msgcat::mclocale"});
  tk::call({"::msgcat::mclocale", "en_us"});
  theme::style(root_);
  struct Case {
    const char* ns;
    const char* english;
    const char* arabic;
  };
  const Case cases[] = {
      {"::tk::dialog::file", "&Open", "افتح"},
      {"::tk::dialog::file", "Files of &type:", "نوع الملفات:"},
      {"::tk::dialog::file", "&Cancel", "إلغاء"},
      {"::tk::dialog::color", "&Red", "أحمر"},
      {"::tk", "Cancel", "إلغاء"},
  };
  for (const Case& c : cases) {
    // Tk makes these namespaces when it first loads a dialog's script.
    tk::call({"namespace", "eval", c.ns, ""});
    EXPECT_EQ(tk_text(c.ns, c.english), tk::to_visual(c.arabic)) << c.english;
  }
  // Window titles go to the window manager as written: it shapes them.
  const Case titles[] = {
      {"::tk::dialog::file::chooseDir", "Choose Directory", "اختار فولدر"},
      {"::tk::dialog::file", "Save As", "حفظ باسم"},
      {"::tk::dialog::color", "Color", "اختار لون"},
  };
  for (const Case& c : titles) {
    tk::call({"namespace", "eval", c.ns, ""});
    EXPECT_EQ(tk_text(c.ns, c.english), c.arabic) << c.english;
  }
  // A text with a place for a path keeps the place.
  const tk::Value format(std::vector<tk::Value>{
      "s", "::msgcat::mc {File \"%1$s\" does not exist.} $s",
      "::tk::dialog::file"});
  EXPECT_NE(tk::call({"apply", format, "/tmp/x.txt"}).find("/tmp/x.txt"),
            std::string::npos);
  tk::call({"::msgcat::mclocale", saved});
}

TEST_F(TkDialogsTest, ClassicWidgetsOfTheDialogsAreDark) {
  theme::style(root_);
  // Created as Tk's scripts create them: straight through Tcl, past the
  // toolkit's hooks.
  for (const char* cls : {"TkColorDialog", "TkFDialog", "Dialog"}) {
    tk::call({"toplevel", ".d", "-class", cls});
    tk::call({"frame", ".d.f"});
    tk::call({"label", ".d.l"});
    tk::call({"entry", ".d.e"});
    EXPECT_EQ(tk::call({".d.f", "cget", "-background"}), theme::PANEL) << cls;
    EXPECT_EQ(tk::call({".d.l", "cget", "-foreground"}), theme::TEXT) << cls;
    EXPECT_EQ(tk::call({".d.e", "cget", "-background"}), theme::PANEL2) << cls;
    tk::call({"destroy", ".d"});
  }
}

// True once a toplevel other than the root is mapped and Tk has no
// pending layout: the chooser is built and shown.
bool chooser_shown() {
  for (const std::string& w :
       tk::split_list(tk::call({"winfo", "children", "."}))) {
    if (tk::call({"winfo", "toplevel", tk::Ref{w}}) == w &&
        tk::call({"winfo", "viewable", tk::Ref{w}}) == "1")
      return true;
  }
  return false;
}

// Opens a chooser with `open`. Choosers are modal: `look` runs from a
// timer inside the chooser's wait, once the chooser shows (checked every
// 50 ms, however long a loaded machine takes), and must close it, as a
// user would. Gives what the chooser gave; a Tk error fails the test and
// gives none.
std::optional<std::string> open_while_looking(
    const std::function<std::optional<std::string>()>& open,
    std::function<void()> look) {
  auto check = std::make_shared<std::function<void()>>();
  auto cmd = std::make_shared<tk::ArgsCommand>(
      [check](const std::vector<std::string>&) { (*check)(); });
  const std::string name = tk::register_command(cmd);
  *check = [name, look = std::move(look)] {
    if (!chooser_shown()) {
      tk::call({"after", 50, name});
      return;
    }
    tk::call({"update", "idletasks"});
    look();
  };
  tk::call({"after", 50, name});
  try {
    return open();
  } catch (const tk::TclError& e) {
    ADD_FAILURE() << e.what() << "\n" << tk::call({"set", "::errorInfo"});
    return std::nullopt;
  }
}

TEST_F(TkDialogsTest, FileChooserShowsArabicAndADarkList) {
  theme::style(root_);
  root_.wm({"geometry", "600x400+0+0"});
  qvtest::settle();
  auto seen = std::make_shared<Seen>();
  tk::TkDialogs real;
  std::optional<std::string> picked = open_while_looking(
      [&] {
        return real.open_file(
            root_, "اختار ملف",
            {{"برامج", {"*.exe", "*.lnk"}}, {"كل الملفات", {"*"}}});
      },
      [seen] { look_at_chooser(*seen); });
  EXPECT_FALSE(picked.has_value());
  ASSERT_TRUE(seen->dialog);
  EXPECT_TRUE(seen->cancel_found);
  EXPECT_EQ(seen->list_background, theme::PANEL2);
  for (const std::string& fill : seen->name_fills) EXPECT_EQ(fill, theme::TEXT);
  // The file-type label reaches Tk's menubutton in its shown form.
  EXPECT_NE(seen->type_text.find(tk::to_visual("برامج")), std::string::npos)
      << seen->type_text;
}

// What the colour or folder chooser `w` showed; cancelled with its own
// Arabic button.
struct Chooser {
  bool open = false;
  std::string background;
  std::string title;
  std::vector<std::string> texts;
  bool cancelled = false;
};

void look_and_cancel(const std::string& w, const std::string& shot,
                     Chooser& seen) {
  if (tk::call({"winfo", "exists", w}) != "1") return;
  seen.open = true;
  seen.background = tk::call({w, "cget", "-background"});
  seen.title = tk::call({"wm", "title", w});
  std::vector<std::string> buttons, labels;
  for (const char* cls : {"Button", "TButton"}) find_class(w, cls, buttons);
  for (const char* cls : {"Label", "TLabel"}) find_class(w, cls, labels);
  for (const std::string& l : labels) {
    seen.texts.push_back(tk::call({l, "cget", "-text"}));
  }
  screenshot(shot);
  for (const std::string& b : buttons) {
    std::string text = tk::call({b, "cget", "-text"});
    seen.texts.push_back(text);
    if (text == tk::to_visual("إلغاء")) {
      seen.cancelled = true;
      tk::call({b, "invoke"});
      return;
    }
  }
}

TEST_F(TkDialogsTest, ColourAndFolderChoosersAreArabicAndDark) {
  theme::style(root_);
  root_.wm({"geometry", "600x400+0+0"});
  qvtest::settle();
  tk::TkDialogs real;
  struct Case {
    const char* window;
    const char* shot;
    std::function<std::optional<std::string>()> open;
    const char* title;
    std::string text;  // a text the chooser shows, as shown
  };
  const Case cases[] = {
      {".__tk__color", "linux_colour_dialog.png",
       [&] { return real.choose_color(root_, "#336699", ""); }, "اختار لون",
       // Tk puts the colon after the looked-up text; the theme moves it
       // to the left end, where a right-to-left label ends.
       ":" + tk::to_visual("أحمر")},
      {".__tk_choosedir", "linux_folder_dialog.png",
       [&] { return real.choose_directory(root_, ""); }, "اختار فولدر",
       tk::to_visual("الفولدر:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    auto seen = std::make_shared<Chooser>();
    const std::string window = c.window, shot = c.shot;
    std::optional<std::string> picked = open_while_looking(
        c.open, [seen, window, shot] { look_and_cancel(window, shot, *seen); });
    EXPECT_FALSE(picked.has_value());
    ASSERT_TRUE(seen->open);
    EXPECT_TRUE(seen->cancelled);
    EXPECT_EQ(seen->background, theme::PANEL);
    EXPECT_EQ(seen->title, c.title);
    EXPECT_NE(std::find(seen->texts.begin(), seen->texts.end(), c.text),
              seen->texts.end())
        << testing::PrintToString(seen->texts);
  }
}

}  // namespace
