#include "theme/clipboard_keys.h"

#include <cstdint>
#include <optional>

#include "platform/titlebar.h"
#include "theme/clipboard_keys_internal.h"
#include "theme/palette.h"

namespace theme {
namespace {

std::map<int, std::string> clip_table() {
  const platform::ClipKeyCodes k = platform::clip_key_codes();
  return {{k.v, "<<Paste>>"}, {k.c, "<<Copy>>"}, {k.x, "<<Cut>>"}};
}

// The classes that get the right-click menu: every text class but Text.
constexpr std::array<const char*, 5> kMenuClasses = {
    "Entry", "TEntry", "TCombobox", "Spinbox", "TSpinbox"};

// The last menu built for each field, by the field's path, so the next
// click replaces it instead of piling menus up.
std::map<std::string, tk::Menu>& menus() {
  static std::map<std::string, tk::Menu> m;
  return m;
}

bool is_latin(const std::string& keysym) {
  if (keysym.size() != 1) return false;
  char c = keysym[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return c == 'v' || c == 'c' || c == 'x' || c == 'a';
}

// A menu command that sends `event` to the field, if it is still there.
tk::Command send(const std::string& path, const char* event) {
  return [path, event] {
    if (tk::call({"winfo", "exists", path}) != "1") return;
    tk::call({"event", "generate", path, event});
  };
}

// A field the editing layer serves: its Control keys are the layer's
// (its binding tag stops them before any class binding), and a select
// all reaches it as the virtual event it handles.
bool edited(const std::string& path) {
  std::optional<tk::Widget> w = tk::widget_for_path(path);
  return w && w->has_editor();
}

}  // namespace

const std::map<int, std::string> CLIP_EVENTS = clip_table();
const int SELECT_ALL_KEY = platform::clip_key_codes().a;

void clipboard_keys(const tk::Widget&) {
  // Each root has an interpreter of its own: a root made after another
  // was destroyed gets its bindings again.
  if (!tk::first_in_interp("qv-clipboard-keys")) return;

  // X11's Tk binds Ctrl+A to <<LineStart>>; a virtual event binding of a
  // class wins over its <Control-KeyPress> binding, so _ctrl_key would
  // never see the A key. Elsewhere these sequences are not in the event
  // and deleting them does nothing.
  tk::call({"event", "delete", "<<LineStart>>", "<Control-Key-a>",
            "<Control-Lock-Key-A>"});
  for (const char* cls : TEXT_CLASSES)
    tk::bind_class(cls, "<Control-KeyPress>", _ctrl_key, /*add=*/true);
  for (const char* cls : kMenuClasses)
    tk::bind_class(cls, "<Button-3>", _entry_menu, /*add=*/true);
}

void _ctrl_key(tk::Event& e) {
  if (edited(e.widget)) return;
  if (e.keycode == SELECT_ALL_KEY) {
    _select_all(e.widget);
    e.stop = true;
    return;
  }
  if (is_latin(e.keysym)) return;
  auto it = CLIP_EVENTS.find(e.keycode);
  if (it == CLIP_EVENTS.end()) return;
  tk::call({"event", "generate", e.widget, it->second});
  e.stop = true;
}

void _select_all(const std::string& path) {
  try {
    if (edited(path)) {
      tk::call({"event", "generate", path, "<<SelectAll>>"});
      return;
    }
    if (tk::call({"winfo", "class", path}) == "Text") {
      tk::call({path, "tag", "add", "sel", "1.0", "end-1c"});
    } else {
      tk::call({path, "selection", "range", "0", "end"});
      tk::call({path, "icursor", "end"});
    }
  } catch (const tk::TclError&) {
    // Not a widget that can select: nothing to do.
  }
}

tk::Menu _build_entry_menu(const std::string& path) {
  bool read_only = false;
  try {
    const std::string state = tk::call({path, "cget", "-state"});
    read_only = state == "readonly" || state == "disabled";
  } catch (const tk::TclError&) {
    // No readable state: the field counts as editable.
  }

  auto& built = menus();
  for (auto it = built.begin(); it != built.end();) {
    // Menus of fields that are gone went with them; a menu of an earlier
    // root may share a path with a window of this one, so only a live
    // menu is destroyed.
    const bool alive = it->second.exists();
    if (it->first == path || !alive) {
      if (alive) it->second.destroy();
      it = built.erase(it);
    } else {
      ++it;
    }
  }

  // Fields made outside the toolkit (Tk's own dialogs) have no handle to
  // be a master; the root serves then.
  std::optional<tk::Widget> field = tk::widget_for_path(path);
  tk::Menu menu = tk::make<tk::Menu>(
      field ? *field : tk::root(), "menu",
      {{"tearoff", 0},
       {"font",
        tk::Value(std::vector<tk::Value>{tk::Value(FONT), tk::Value(10)})}});
  if (!read_only) {
    menu.add("command",
             {{"label", "لصق"}, {"command", send(path, "<<Paste>>")}});
    menu.add("command", {{"label", "قص"}, {"command", send(path, "<<Cut>>")}});
  }
  menu.add("command", {{"label", "نسخ"}, {"command", send(path, "<<Copy>>")}});
  menu.add("separator");
  menu.add("command",
           {{"label", "تحديد الكل"},
            {"command", tk::Command([path] { _select_all(path); })}});
  built.emplace(path, menu);
  return menu;
}

void _entry_menu(tk::Event& e) {
  tk::Menu menu = _build_entry_menu(e.widget);
  tk::call({"focus", e.widget});
  tk::call({"tk_popup", menu, e.x_root, e.y_root});
}

}  // namespace theme
