// The keyboard's place shows in the dark theme: each kind of control the
// tools use, taken from the screen (ImageMagick's import) with the focus
// and without it, gains a ring of the accent colour (the dark one on
// the accent button) around its edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "standalone/tool_window.h"
#include "support/access_probe.h"
#include "support/test_env.h"
#include "support/tk_fixture.h"
#include "theme/palette.h"
#include "tools_daily/site_blocker.h"
#include "tools_daily/sticky_notes.h"

namespace {

using qvtest::Node;
using qvtest::Role;

int channel(const std::string& hex, int i) {
  return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16);
}

// Pixels of `w`'s box on the screen within a small distance of `colour`
// (#RRGGBB); -1 when the screen could not be read.
int pixels_near(const tk::Widget& w, const std::string& colour) {
  std::string cmd =
      "import -window root -crop " + std::to_string(w.winfo_int("width")) +
      "x" + std::to_string(w.winfo_int("height")) + "+" +
      std::to_string(w.winfo_int("rootx")) + "+" +
      std::to_string(w.winfo_int("rooty")) + " -depth 8 txt:- 2>/dev/null";
  FILE* out = popen(cmd.c_str(), "r");
  if (!out) return -1;
  int count = 0;
  char line[256];
  while (std::fgets(line, sizeof line, out)) {
    std::string s = line;
    auto at = s.find('#');
    if (at == std::string::npos || s.size() < at + 7 || s[0] == '#') continue;
    std::string hex = s.substr(at, 7);
    int d = 0;
    for (int i = 0; i < 3; ++i)
      d += std::abs(channel(hex, i) - channel(colour, i));
    count += d < 40;
  }
  return pclose(out) == 0 ? count : -1;
}

template <class Tool>
struct Themed {
  bool root_gone = (qvtest::destroy_root(), true);
  qvtest::TempDir dir;
  qvtest::ScopedEnv appdata{"APPDATA", qvtest::utf8(dir.path())};
  // Its own X server, so that no test beside takes the focus.
  qvtest::ScopedEnv display{"DISPLAY", qvtest::private_display()};
  standalone::ToolWindow window{standalone::ToolSpec::of<Tool>()};
  // The whole window on that server's screen.
  Themed() {
    const tk::Widget& r = window.root();
    r.wm({"geometry", std::to_string(r.winfo_int("screenwidth")) + "x" +
                          std::to_string(r.winfo_int("screenheight")) +
                          "+0+0"});
  }
  ~Themed() { qvtest::destroy_root(); }
};

// Gives `w` the focus and waits until it shows it: the X server hands the
// window the focus in its own time.
void focus(const tk::Widget& w) {
  tk::call({"focus", "-force", w});
  bool themed = w.widget_command().rfind("ttk::", 0) == 0;
  EXPECT_TRUE(qvtest::pump_until([&] {
    return tk::call({"focus"}) == w.path() &&
           (!themed || w.call({"instate", "focus"}) == "1");
  }));
  qvtest::settle();
}

// The ring's pixels of `w`: focused minus not focused.
int ring(const tk::Widget& w, const tk::Widget& elsewhere,
         const std::string& colour) {
  focus(elsewhere);
  int without = pixels_near(w, colour);
  focus(w);
  int with = pixels_near(w, colour);
  return without < 0 || with < 0 ? -1 : with - without;
}

// The pixels round the edge of `w`'s box.
int edge(const tk::Widget& w) {
  return 2 * (w.winfo_int("width") + w.winfo_int("height"));
}

tk::Widget widget_named(Role role, const std::string& name,
                        Node* from = tk::access::root_node()) {
  Node* n = qvtest::find_node(
      from, [&](Node* c) { return c->role() == role && c->name() == name; });
  EXPECT_NE(n, nullptr) << name;
  return n ? n->widget() : tk::Widget();
}

TEST(FocusRing, ShowsOnEveryKindOfControl) {
  tk::create_root({"QvTest"});  // Tk says whether it draws on X11
  if (std::system("command -v import >/dev/null 2>&1") != 0 ||
      !qvtest::private_display()) {
    GTEST_SKIP() << "needs ImageMagick's import and an X server of its own";
  }
  struct Case {
    Role role;
    const char* name;
    const char* colour;
  };
  {
    Themed<tools_daily::StickyNotes> notes;
    qvtest::settle();
    tk::Widget away = widget_named(Role::kEdit, "🔍 دوّر:");
    for (const Case& c :
         {Case{Role::kButton, "افتح المحددة", theme::ACCENT},
          Case{Role::kButton, "➕ ملاحظة جديدة", theme::ON_ACCENT},
          Case{Role::kList, "ملاحظات سريعة", theme::ACCENT}}) {
      tk::Widget w = widget_named(c.role, c.name);
      if (!w.valid()) continue;
      // At least half of a dashed ring round the edge, one pixel wide.
      EXPECT_GE(ring(w, away, c.colour), edge(w) / 4) << c.name;
    }
    // A note's own buttons, classic Tk ones on the note's colour.
    auto& tool = notes.window.tool<tools_daily::StickyNotes>();
    tool.new_();
    qvtest::settle();
    auto& win = tool.wins.begin()->second;
    win.top.wm({"geometry", "260x220+0+0"});
    qvtest::settle();
    // Tk's own ring colour, dark on the note's light colours.
    for (const tk::Widget& b : {win.pin, win.paint}) {
      EXPECT_GE(ring(b, win.text, b.cget("highlightcolor")), edge(b) / 4);
    }
    win.top.destroy();
    qvtest::settle();

    tk::Widget field = widget_named(Role::kEdit, "🔍 دوّر:");
    tk::Widget button = widget_named(Role::kButton, "افتح الكل");
    EXPECT_GE(ring(field, button, theme::ACCENT), edge(field) / 4);
  }
  {
    Themed<tools_daily::SiteBlocker> blocker;
    qvtest::settle();
    // One not ticked: a ticked box is filled with the accent itself.
    tk::Widget box = widget_named(Role::kCheckBox, "ريديت");
    tk::Widget away = widget_named(Role::kButton, "🚫 اقفل");
    EXPECT_GE(ring(box, away, theme::ACCENT), edge(box) / 4);
  }
}

}  // namespace
