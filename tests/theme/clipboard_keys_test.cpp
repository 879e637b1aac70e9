// Clipboard keys under any keyboard layout and the right-click menu, on
// real Tk, on an X server of their own where there is one
// (private_display). The fields are made as Tk's own dialogs make theirs,
// outside the toolkit and so without the editing layer: the theme's
// handler is what serves them.
#include "theme/clipboard_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/titlebar.h"
#include "support/tk_fixture.h"
#include "theme/clipboard_keys_internal.h"
#include "toolkit/widgets.h"

namespace {

using qvtest::TkTest;

const platform::ClipKeyCodes kCodes = platform::clip_key_codes();

struct Kind {
  const char* cls;
  const char* command;
};
const Kind kKinds[] = {{"Entry", "entry"},
                       {"TEntry", "ttk::entry"},
                       {"TCombobox", "ttk::combobox"},
                       {"Spinbox", "spinbox"},
                       {"TSpinbox", "ttk::spinbox"},
                       {"Text", "text"}};

// A field made outside the toolkit, by its path.
struct Plain {
  std::string path;
  std::string command;

  std::string call(std::initializer_list<tk::Value> words) const {
    std::vector<tk::Value> v{tk::Value(path)};
    v.insert(v.end(), words);
    return tk::call(std::span<const tk::Value>(v));
  }
  void event_generate(
      const std::string& sequence,
      const std::vector<std::pair<std::string, tk::Value>>& opts) const {
    std::vector<tk::Value> v{"event", "generate", tk::Value(path),
                             tk::Value(sequence)};
    for (const auto& [name, value] : opts) {
      v.emplace_back("-" + name);
      v.push_back(value);
    }
    tk::call(std::span<const tk::Value>(v));
  }
  // The key symbol of every key press the field gets, while it lives.
  tk::ClassBinding watch_keys(std::string& keysym) const {
    return tk::bind_class(path, "<KeyPress>",
                          [&keysym](tk::Event& e) { keysym = e.keysym; });
  }
  void destroy() const { tk::call({"destroy", path}); }
  operator tk::Value() const { return tk::Value(path); }
};

bool is_text(const Plain& w) { return w.command == "text"; }

enum class Action { kPaste, kCopy, kCut, kSelectAll };
struct Key {
  Action action;
  const char* name;
  int code;
  const char* arabic;  // the key's symbol in the Arabic layout
};
const Key kKeys[] = {
    {Action::kPaste, "V", kCodes.v, "Arabic_ra"},
    {Action::kCopy, "C", kCodes.c, "Arabic_hamzaonwaw"},
    {Action::kCut, "X", kCodes.x, "Arabic_hamza"},
    {Action::kSelectAll, "A", kCodes.a, "Arabic_sheen"},
};

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (auto at = hay.find(needle); at != std::string::npos;
       at = hay.find(needle, at + 1))
    ++n;
  return n;
}

std::string clipboard() {
  try {
    return tk::clipboard_get();
  } catch (const tk::TclError&) {
    return "<empty>";
  }
}

using qvtest::on_x11;
using qvtest::run_tool;

class ClipboardKeysTest : public TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    on_private_display_ = move_to_private_display();
    theme::clipboard_keys(root_);
    tk::clipboard_clear();
    tk::clipboard_append("XY");
  }

  // True when the test runs on the private display; the tests that change
  // the keyboard layout or type real keys run only there.
  bool on_private_display_ = false;

  // A packed, focused field holding "hello" with the cursor after "he".
  Plain field(const Kind& kind) {
    static int made = 0;
    Plain w{".plain" + std::to_string(++made), kind.command};
    tk::call({kind.command, w.path});
    if (is_text(w)) {
      w.call({"insert", "1.0", "hello"});
      w.call({"mark", "set", "insert", "1.2"});
    } else {
      w.call({"insert", "0", "hello"});
      w.call({"icursor", "2"});
    }
    tk::call({"pack", w.path});
    settle();
    tk::call({"focus", "-force", w.path});
    settle();
    return w;
  }

  static std::string content(const Plain& w) {
    return is_text(w) ? w.call({"get", "1.0", "end-1c"}) : w.call({"get"});
  }

  // Selects "el" for the copy and cut cases.
  static void select_el(const Plain& w) {
    if (is_text(w))
      w.call({"tag", "add", "sel", "1.1", "1.3"});
    else
      w.call({"selection", "range", "1", "3"});
  }

  // The selection and the insertion cursor, as "first last @insert".
  static std::string selection(const Plain& w) {
    if (is_text(w))
      return w.call({"tag", "ranges", "sel"}) + " @" +
             w.call({"index", "insert"});
    if (w.call({"selection", "present"}) != "1")
      return "none @" + w.call({"index", "insert"});
    return w.call({"index", "sel.first"}) + " " +
           w.call({"index", "sel.last"}) + " @" + w.call({"index", "insert"});
  }

  // Prepares `w` for `action`, lets `press` deliver the key, and checks
  // that the action was done exactly once.
  template <class Press>
  void expect_done_once(const Plain& w, Action action, Press press) {
    if (action == Action::kCopy || action == Action::kCut) select_el(w);
    press();
    switch (action) {
      case Action::kPaste:
        EXPECT_EQ(content(w), "heXYllo");
        break;
      case Action::kCopy:
        EXPECT_EQ(content(w), "hello");
        EXPECT_EQ(clipboard(), "el");
        break;
      case Action::kCut:
        EXPECT_EQ(content(w), "hlo");
        EXPECT_EQ(clipboard(), "el");
        break;
      case Action::kSelectAll:
        EXPECT_EQ(content(w), "hello");
        // A text widget's final newline stays out; its cursor stays put.
        EXPECT_EQ(selection(w), is_text(w) ? "1.0 1.5 @1.2" : "0 5 @5");
        break;
    }
  }

  // Makes sure events the server sent before now (input from another
  // client, a new keyboard map) have reached Tk and been handled.
  void sync() {
    tk::call({"winfo", "pointerxy", root_});  // a round trip to the server
    settle();
  }
};

TEST_F(ClipboardKeysTest, KeyCodesAreThoseTkReportsForTheLatinLetters) {
  // Under a Latin layout the physical keys carry the letters themselves.
  auto e = tk::make(root_, "entry");
  e.pack();
  settle();
  tk::call({"focus", "-force", e});
  settle();
  int seen = 0;
  e.bind("<KeyPress>", [&](tk::Event& ev) { seen = ev.keycode; });
  const std::pair<const char*, int> letters[] = {
      {"v", kCodes.v}, {"c", kCodes.c}, {"x", kCodes.x}, {"a", kCodes.a}};
  for (const auto& [keysym, code] : letters) {
    e.event_generate("<KeyPress>", {{"keysym", keysym}});
    EXPECT_EQ(seen, code) << keysym;
  }
  EXPECT_EQ(theme::CLIP_EVENTS,
            (std::map<int, std::string>{{kCodes.v, "<<Paste>>"},
                                        {kCodes.c, "<<Copy>>"},
                                        {kCodes.x, "<<Cut>>"}}));
  EXPECT_EQ(theme::SELECT_ALL_KEY, kCodes.a);
}

TEST_F(ClipboardKeysTest, HandlerActsOnPhysicalKeysWithArabicSymbols) {
  for (const Kind& kind : kKinds) {
    for (const Key& key : kKeys) {
      SCOPED_TRACE(std::string(kind.cls) + " Ctrl+" + key.name);
      tk::clipboard_clear();
      tk::clipboard_append("XY");
      auto w = field(kind);
      tk::Event e;
      e.widget = w.path;
      e.keysym = key.arabic;
      e.keycode = key.code;
      expect_done_once(w, key.action, [&] { theme::_ctrl_key(e); });
      EXPECT_TRUE(e.stop);
      w.destroy();
    }
  }
}

TEST_F(ClipboardKeysTest, HandlerLeavesLatinLettersAndOtherKeysToTk) {
  struct Case {
    const char* keysym;
    int code;
  };
  const int other = 9;  // Tab on Windows, Escape on X11: not a clipboard key
  ASSERT_EQ(theme::CLIP_EVENTS.count(other), 0u);
  ASSERT_NE(other, theme::SELECT_ALL_KEY);
  const Case cases[] = {{"v", kCodes.v},     {"V", kCodes.v}, {"c", kCodes.c},
                        {"C", kCodes.c},     {"x", kCodes.x}, {"X", kCodes.x},
                        {"Arabic_ra", other}};
  for (const Kind& kind : kKinds) {
    auto w = field(kind);
    select_el(w);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.cls) + " " + c.keysym);
      tk::Event e;
      e.widget = w.path;
      e.keysym = c.keysym;
      e.keycode = c.code;
      theme::_ctrl_key(e);
      EXPECT_FALSE(e.stop);
      EXPECT_EQ(content(w), "hello");
      EXPECT_EQ(clipboard(), "XY");
    }
    w.destroy();
  }
}

TEST_F(ClipboardKeysTest, TheAKeySelectsAllWhateverItsSymbol) {
  for (const char* keysym : {"a", "A", "Arabic_sheen"}) {
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(kind.cls) + " " + keysym);
      auto w = field(kind);
      tk::Event e;
      e.widget = w.path;
      e.keysym = keysym;
      e.keycode = kCodes.a;
      expect_done_once(w, Action::kSelectAll, [&] { theme::_ctrl_key(e); });
      EXPECT_TRUE(e.stop);
      w.destroy();
    }
  }
}

TEST_F(ClipboardKeysTest, SelectAllOfWhatIsNoFieldDoesNothing) {
  auto frame = tk::make(root_, "frame");
  auto w = field(kKinds[0]);
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(theme::_select_all(frame.path()));
  EXPECT_NO_THROW(theme::_select_all(".no.such.window"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // A field is still served afterwards.
  ASSERT_EQ(w.call({"selection", "present"}), "0");
  theme::_select_all(w.path);
  EXPECT_EQ(content(w), "hello");
  EXPECT_EQ(w.call({"selection", "present"}), "1");
  w.destroy();
}

TEST_F(ClipboardKeysTest, LatinCtrlVIsPastedOnceByTkItself) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.cls);
    auto w = field(kind);
    expect_done_once(w, Action::kPaste, [&] {
      w.event_generate("<Control-KeyPress>", {{"keysym", "v"}});
    });
    w.destroy();
  }
}

TEST_F(ClipboardKeysTest, LatinCtrlASelectsAll) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.cls);
    auto w = field(kind);
    w.event_generate("<Control-KeyPress>", {{"keysym", "a"}});
    const std::string sel = selection(w);
    if (is_text(w)) {
      // Ours leaves the final newline out; where Tk's own <<SelectAll>>
      // has Ctrl+A (Windows), it takes it in.
      EXPECT_TRUE(sel == "1.0 1.5 @1.2" || sel == "1.0 2.0 @1.2") << sel;
    } else {
      // Tk's own <<SelectAll>> (Ctrl+A on Windows) leaves the insert
      // cursor where it was.
      EXPECT_TRUE(sel == "0 5 @5" || sel == "0 5 @2") << sel;
    }
    w.destroy();
  }
}

// Switches the X keyboard layout; the previous settings go back however
// the test ends, so later tests on the same server find them.
class XkbLayout {
 public:
  explicit XkbLayout(const std::string& layout) {
    auto query = run_tool({"setxkbmap", "-query"});
    if (!query) return;
    for (const std::string& line : split_lines(*query)) {
      const auto colon = line.find(':');
      const auto value_at = line.find_first_not_of(' ', colon + 1);
      if (colon == std::string::npos || value_at == std::string::npos) continue;
      const std::string key = line.substr(0, colon);
      const std::string value = line.substr(value_at);
      saved_.push_back(
          {"-" + (key == "options" ? std::string("option") : key), value});
    }
    run_tool({"setxkbmap", "-layout", layout});
    switched_ = true;
  }
  ~XkbLayout() {
    if (!switched_) return;
    std::vector<tk::Value> argv{"setxkbmap", "-option", ""};
    for (const auto& [flag, value] : saved_) {
      argv.emplace_back(flag);
      argv.emplace_back(value);
    }
    try {
      run_tool(argv);
    } catch (const tk::TclError& e) {
      ADD_FAILURE() << "keyboard layout not restored: " << e.what();
    }
  }
  bool switched() const { return switched_; }

 private:
  static std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= s.size()) {
      std::size_t nl = s.find('\n', at);
      if (nl == std::string::npos) nl = s.size();
      if (nl > at) out.push_back(s.substr(at, nl - at));
      at = nl + 1;
    }
    return out;
  }
  std::vector<std::pair<std::string, std::string>> saved_;
  bool switched_ = false;
};

TEST_F(ClipboardKeysTest, ArabicLayoutKeysWorkThroughTheClassBindings) {
  if (!on_private_display_) GTEST_SKIP() << "needs X11 and Xvfb";
  XkbLayout arabic("ara");
  if (!arabic.switched()) GTEST_SKIP() << "needs setxkbmap";
  sync();
  // Tk now derives the symbol of a key code from the Arabic layout.
  {
    auto probe = field(kKinds[0]);
    std::string keysym;
    const tk::ClassBinding watch = probe.watch_keys(keysym);
    probe.event_generate("<KeyPress>", {{"keycode", kCodes.v}});
    tk::unbind_class(watch);
    probe.destroy();
    ASSERT_EQ(keysym, "Arabic_ra");
  }
  for (const Kind& kind : kKinds) {
    for (const Key& key : kKeys) {
      SCOPED_TRACE(std::string(kind.cls) + " Ctrl+" + key.name);
      tk::clipboard_clear();
      tk::clipboard_append("XY");
      auto w = field(kind);
      expect_done_once(w, key.action, [&] {
        w.event_generate("<Control-KeyPress>", {{"keycode", key.code}});
      });
      w.destroy();
    }
  }
}

TEST_F(ClipboardKeysTest, RealCtrlVUnderArabicLayoutPastesOnce) {
  if (!on_private_display_) GTEST_SKIP() << "needs X11 and Xvfb";
  if (tk::call({"auto_execok", "xdotool"}).empty())
    GTEST_SKIP() << "needs xdotool";
  XkbLayout arabic("ara");
  if (!arabic.switched()) GTEST_SKIP() << "needs setxkbmap";
  sync();
  auto w = field(kKinds[0]);
  std::string keysym;
  const tk::ClassBinding watch = w.watch_keys(keysym);
  expect_done_once(w, Action::kPaste, [&] {
    // The physical key by its code, so no keysym lookup is involved.
    run_tool({"xdotool", "key", "--clearmodifiers",
              "ctrl+" + std::to_string(kCodes.v)});
    sync();
  });
  tk::unbind_class(watch);
  EXPECT_EQ(keysym, "Arabic_ra");
}

TEST_F(ClipboardKeysTest, RealLatinCtrlASelectsAll) {
  if (!on_private_display_) GTEST_SKIP() << "needs X11 and Xvfb";
  if (tk::call({"auto_execok", "xdotool"}).empty())
    GTEST_SKIP() << "needs xdotool";
  for (const Kind& kind : {kKinds[0], kKinds[5]}) {
    SCOPED_TRACE(kind.cls);
    auto w = field(kind);
    expect_done_once(w, Action::kSelectAll, [&] {
      run_tool({"xdotool", "key", "--clearmodifiers", "ctrl+a"});
      sync();
    });
    w.destroy();
  }
}

TEST_F(ClipboardKeysTest, BindingsAreAddedOncePerRootAfterTkOwn) {
  theme::clipboard_keys(root_);
  auto check = [] {
    for (const char* cls : theme::TEXT_CLASSES) {
      const std::string keys = tk::call({"bind", cls, "<Control-KeyPress>"});
      EXPECT_EQ(count(keys, "_qv_cb"), 1) << cls;
      // Tk's own binding is still there in front of ours.
      EXPECT_EQ(keys.rfind("# nothing", 0), 0u) << cls << ": " << keys;
      const std::string click = tk::call({"bind", cls, "<Button-3>"});
      EXPECT_EQ(count(click, "_qv_cb"), std::string(cls) == "Text" ? 0 : 1)
          << cls;
    }
  };
  check();
  // A new root (a new interpreter) gets its own bindings, once.
  root_.destroy();
  root_ = tk::create_root({"QvTest"});
  EXPECT_EQ(tk::call({"bind", "Entry", "<Control-KeyPress>"}).find("_qv_cb"),
            std::string::npos);
  theme::clipboard_keys(root_);
  theme::clipboard_keys(root_);
  check();
}

struct MenuCase {
  const char* command;
  const char* state;
  bool editable;
};

std::vector<std::string> items(const tk::Menu& m) {
  std::vector<std::string> out;
  for (int i = 0; i <= m.last_index(); ++i) {
    const std::string type = m.call({"type", i});
    out.push_back(
        type == "separator" ? "---" : m.entrycget(std::to_string(i), "label"));
  }
  return out;
}

TEST_F(ClipboardKeysTest, MenuOffersWhatTheFieldsStateAllows) {
  const std::vector<std::string> editable = {"لصق", "قص", "نسخ", "---",
                                             "تحديد الكل"};
  const std::vector<std::string> read_only = {"نسخ", "---", "تحديد الكل"};
  const MenuCase cases[] = {
      {"entry", "normal", true},
      {"entry", "readonly", false},
      {"entry", "disabled", false},
      {"ttk::entry", "disabled", false},
      {"ttk::combobox", "readonly", false},
      {"ttk::combobox", "normal", true},
      {"spinbox", "readonly", false},
      {"ttk::spinbox", "normal", true},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.state);
    auto w = tk::make(root_, c.command, {{"state", c.state}});
    tk::Menu m = theme::_build_entry_menu(w.path());
    EXPECT_EQ(items(m), c.editable ? editable : read_only);
    EXPECT_EQ(m.cget("tearoff"), "0");
    EXPECT_EQ(m.cget("font"), "{Segoe UI} 10");
    EXPECT_EQ(m.master()->path(), w.path());
    w.destroy();
  }
}

TEST_F(ClipboardKeysTest, MenuItemsActOnTheField) {
  struct Case {
    const char* label;
    Action action;
  } cases[] = {{"لصق", Action::kPaste},
               {"قص", Action::kCut},
               {"نسخ", Action::kCopy},
               {"تحديد الكل", Action::kSelectAll}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tk::clipboard_clear();
    tk::clipboard_append("XY");
    auto w = field(kKinds[1]);
    expect_done_once(w, c.action, [&] {
      tk::Menu m = theme::_build_entry_menu(w.path);
      std::vector<std::string> labels = items(m);
      auto at = std::find(labels.begin(), labels.end(), c.label);
      ASSERT_NE(at, labels.end());
      m.invoke(std::to_string(at - labels.begin()));
    });
    w.destroy();
  }
}

TEST_F(ClipboardKeysTest, ANewMenuReplacesTheFieldsPreviousOne) {
  auto w = tk::make(root_, "entry");
  tk::Menu first = theme::_build_entry_menu(w.path());
  tk::Menu second = theme::_build_entry_menu(w.path());
  EXPECT_FALSE(first.exists());
  EXPECT_TRUE(second.exists());
  EXPECT_EQ(tk::call_list({"winfo", "children", w}).size(), 1u);
}

TEST_F(ClipboardKeysTest, AFieldMadeOutsideTheToolkitGetsAMenuToo) {
  // As Tk's own dialogs make theirs: no handle exists to be the master.
  tk::call({"ttk::entry", ".foreign"});
  tk::Menu m = theme::_build_entry_menu(".foreign");
  EXPECT_EQ(items(m).size(), 5u);
  EXPECT_EQ(m.master()->path(), ".");
  m.invoke("0");  // paste
  EXPECT_EQ(tk::call({".foreign", "get"}), "XY");
}

TEST_F(ClipboardKeysTest, RightClickFocusesTheFieldAndPostsTheMenu) {
  // tk_popup waits for the menu on Windows; on X11 it returns at once.
  if (!on_x11()) GTEST_SKIP() << "tk_popup is modal here";
  // Fields the toolkit made, whose menu is their own child.
  auto other = tk::make(root_, "entry");
  auto w = tk::make(root_, "ttk::entry");
  other.pack();
  w.pack();
  settle();
  tk::call({"focus", "-force", other});
  settle();
  w.event_generate("<Button-3>",
                   {{"x", 5}, {"y", 5}, {"rootx", 40}, {"rooty", 40}});
  auto children = tk::call_list({"winfo", "children", w});
  ASSERT_EQ(children.size(), 1u);
  const std::string menu = children[0];
  EXPECT_EQ(tk::call({"winfo", "class", menu}), "Menu");
  EXPECT_EQ(tk::call({"winfo", "viewable", menu}), "1");
  // Closing the menu gives the focus back to the field, so a paste chosen
  // from it lands there.
  tk::call({"tk::MenuUnpost", menu});
  settle();
  EXPECT_EQ(tk::call({"focus"}), w.path());
}

TEST_F(ClipboardKeysTest, RightClickOnTextShowsNoMenuOfOurs) {
  auto t = field(kKinds[5]);
  t.event_generate("<Button-3>",
                   {{"x", 5}, {"y", 5}, {"rootx", 40}, {"rooty", 40}});
  EXPECT_TRUE(tk::call_list({"winfo", "children", t}).empty());
  EXPECT_TRUE(tk::call({"grab", "current"}).empty());
}

}  // namespace
