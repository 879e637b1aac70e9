// The clipboard keys on fields the editing layer serves: the layer alone
// acts on them, once, and the theme's handler leaves them be; the theme's
// right-click menu reaches them through virtual events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/titlebar.h"
#include "support/tk_fixture.h"
#include "theme/clipboard_keys.h"
#include "theme/clipboard_keys_internal.h"
#include "toolkit/edit/field.h"
#include "toolkit/widgets.h"

namespace {

const platform::ClipKeyCodes kCodes = platform::clip_key_codes();

class ClipboardKeysLayerTest : public qvtest::TkTest {
 protected:
  void SetUp() override {
    TkTest::SetUp();
    move_to_private_display();
    theme::clipboard_keys(root_);
    tk::clipboard_clear();
    tk::clipboard_append("XY");
  }

  // A focused field with the layer holding "hello", "el" selected.
  tk::Widget field(const char* command) {
    auto w = tk::make(root_, command);
    auto f = tk::edit::attach(w);  // entries have it already
    f->set_text("hello");
    f->select(1, 3);
    w.pack();
    settle();
    tk::call({"focus", "-force", w});
    settle();
    return w;
  }
  static std::string text(const tk::Widget& w) {
    return tk::edit::field_of(w)->text();
  }
  static std::string clipboard() {
    try {
      return tk::clipboard_get();
    } catch (const tk::TclError&) {
      return "<empty>";
    }
  }
};

const char* const kCommands[] = {"entry", "ttk::entry", "ttk::combobox",
                                 "text"};

TEST_F(ClipboardKeysLayerTest, EachKeyActsOnceThroughTheLayer) {
  struct Case {
    const char* keysym;
    std::string text;
    std::string clip;
    std::pair<int, int> selection;
  } cases[] = {
      {"v", "hXYlo", "XY", {3, 3}},
      {"c", "hello", "el", {1, 3}},
      {"x", "hlo", "el", {1, 1}},
      {"a", "hello", "XY", {0, 5}},
  };
  for (const char* command : kCommands) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command) + " Ctrl+" + c.keysym);
      tk::clipboard_clear();
      tk::clipboard_append("XY");
      auto w = field(command);
      w.event_generate("<Control-KeyPress>", {{"keysym", c.keysym}});
      EXPECT_EQ(text(w), c.text);
      EXPECT_EQ(clipboard(), c.clip);
      EXPECT_EQ(tk::edit::field_of(w)->model().selection(), c.selection);
      w.destroy();
    }
  }
}

TEST_F(ClipboardKeysLayerTest, TheThemesHandlerLeavesTheLayersFieldsBe) {
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    auto w = field(command);
    // The class's own tag, where the theme's binding sits, is not among
    // the field's: its keys never reach it.
    const std::vector<std::string> tags =
        tk::split_list(tk::call({"bindtags", w}));
    EXPECT_EQ(std::find(tags.begin(), tags.end(), w.winfo("class")),
              tags.end());
    for (int code : {kCodes.v, kCodes.c, kCodes.x, kCodes.a}) {
      tk::Event e;
      e.widget = w.path();
      e.keysym = "Arabic_ra";
      e.keycode = code;
      theme::_ctrl_key(e);
      EXPECT_FALSE(e.stop) << code;
    }
    EXPECT_EQ(text(w), "hello");
    EXPECT_EQ(clipboard(), "XY");
    EXPECT_EQ(tk::edit::field_of(w)->model().selection(),
              (std::pair<int, int>{1, 3}));
    w.destroy();
  }
}

TEST_F(ClipboardKeysLayerTest, TheMenusSelectAllIsTheLayers) {
  for (const char* command : {"entry", "ttk::entry", "ttk::combobox"}) {
    SCOPED_TRACE(command);
    auto w = field(command);
    tk::Menu m = theme::_build_entry_menu(w.path());
    m.invoke(std::to_string(m.last_index()));  // "تحديد الكل"
    EXPECT_EQ(tk::edit::field_of(w)->model().selection(),
              (std::pair<int, int>{0, 5}));
    // Tk's own selection mirrors the layer's.
    EXPECT_EQ(w.call({"selection", "present"}), "1");
    m.invoke("0");  // "لصق" over the whole text
    EXPECT_EQ(text(w), "XY");
    w.destroy();
  }
}

}  // namespace
