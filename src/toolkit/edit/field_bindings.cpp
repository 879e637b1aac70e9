// The binding tag "QvEdit" through which keys, mouse, clipboard, the
// PRIMARY selection and undo reach a field, and the copy of a widget's
// class bindings that takes the class's place.
#include <map>

#include "toolkit/edit/field.h"
#include "toolkit/edit/field_internal.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace tk::edit {
namespace {

std::shared_ptr<Field> field_at(const std::string& path) {
  std::optional<Widget> w = widget_for_path(path);
  return w ? w->record()->editor : nullptr;
}

// Runs `fn` on the field of the event's widget; the event stops there
// when fn says it handled it.
EventHandler on_field(std::function<bool(Field&, Event&)> fn) {
  return [fn = std::move(fn)](Event& e) {
    if (std::shared_ptr<Field> f = field_at(e.widget)) e.stop = fn(*f, e);
  };
}

bool on_combobox_arrow(const Event& e) {
  try {
    if (call({"winfo", "class", e.widget}) != "TCombobox") return false;
    return call({e.widget, "identify", "element", e.x, e.y}).find("arrow") !=
           std::string::npos;
  } catch (const TclError&) {
    return false;
  }
}

std::uint64_t g_bound_generation = 0;

}  // namespace

// The widget's class bindings without those that edit, move the caret
// or select: every key and virtual event but focus traversal (and a
// combobox's Down, which opens its list). In the class's place, so a key
// the layer leaves alone goes on to the window's and the application's
// bindings without changing Tk's text, insert mark or `sel` behind the
// layer. Pointer bindings stay as the class has them.
std::string class_copy_tag(const std::string& cls) {
  static std::map<std::string, std::uint64_t> made;
  const std::string tag = std::string(kEditTag) + "_" + cls;
  auto& generation = made[cls];
  if (generation == detail::generation()) return tag;
  generation = detail::generation();
  for (const std::string& seq : split_list(call({"bind", cls}))) {
    const bool keyboard = seq.find("Key") != std::string::npos;
    const bool keep =
        (!keyboard && !seq.starts_with("<<")) || seq == "<Control-Key-Tab>" ||
        seq == "<Control-Shift-Key-Tab>" || seq == "<Shift-Key-Tab>" ||
        (cls == "TCombobox" && seq == "<Key-Down>");
    if (keep) call({"bind", tag, seq, call({"bind", cls, seq})});
  }
  return tag;
}

void bind_tag() {
  if (g_bound_generation == detail::generation()) return;
  g_bound_generation = detail::generation();
  auto b = [](const char* seq, EventHandler h) {
    bind_class(kEditTag, seq, std::move(h), /*add=*/false);
  };
  b("<KeyPress>", on_field([](Field& f, Event& e) { return f.key(e); }));
  b("<Control-KeyPress>",
    on_field([](Field& f, Event& e) { return f.control_key(e); }));
  // Alt shortcuts belong to menus and windows, never to the text.
  b("<Alt-KeyPress>", [](Event&) {});
  b("<ButtonPress-1>", on_field([](Field& f, Event& e) {
      if (on_combobox_arrow(e)) return false;
      call({"focus", e.widget});
      f.press(e.x, e.y, false);
      return true;
    }));
  b("<Shift-ButtonPress-1>", on_field([](Field& f, Event& e) {
      f.press(e.x, e.y, true);
      return true;
    }));
  // The drag is the layer's from press to release: Tk's own classes
  // would select and autoscan behind it (their <B1-Leave> repeats).
  b("<B1-Motion>", on_field([](Field& f, Event& e) {
      f.drag(e.x, e.y);
      return true;
    }));
  b("<B1-Leave>", on_field([](Field& f, Event& e) {
      f.drag(e.x, e.y);
      return true;
    }));
  b("<B1-Enter>", on_field([](Field&, Event&) { return true; }));
  b("<ButtonRelease-1>", on_field([](Field& f, Event&) {
      f.release();
      return false;  // the classes' own release only stops their timers
    }));
  b("<Double-ButtonPress-1>", on_field([](Field& f, Event& e) {
      if (on_combobox_arrow(e)) return false;
      f.double_click(e.x, e.y);
      return true;
    }));
  b("<Triple-ButtonPress-1>", on_field([](Field& f, Event& e) {
      if (on_combobox_arrow(e)) return false;
      f.triple_click(e.x, e.y);
      return true;
    }));
  b("<<PasteSelection>>", on_field([](Field& f, Event& e) {
      f.paste_primary(e.x, e.y);
      return true;
    }));
  auto simple = [&](const char* seq, void (Field::*m)()) {
    b(seq, on_field([m](Field& f, Event&) {
        (f.*m)();
        return true;
      }));
  };
  simple("<<Copy>>", &Field::copy);
  simple("<<Cut>>", &Field::cut);
  simple("<<SelectAll>>", &Field::select_all);
  simple("<<Undo>>", &Field::undo);
  simple("<<Redo>>", &Field::redo);
  // X11's Tk makes Control+y paste (<<Paste>>); here it redoes, as on
  // Windows.
  simple("<Control-Key-y>", &Field::redo);
  b("<<Paste>>", on_field([](Field& f, Event&) {
      try {
        f.paste(clipboard_get());
      } catch (const TclError&) {
        // Nothing on the clipboard.
      }
      return true;
    }));
  // The labels that show an entry's selection pieces pass the pointer on
  // to their entry, in its coordinates.
  auto piece = [](std::function<void(Field&, int, int)> fn,
                  bool focus = false) -> EventHandler {
    return [fn = std::move(fn), focus](Event& e) {
      try {
        const std::string entry = call({"winfo", "parent", e.widget});
        std::shared_ptr<Field> f = field_at(entry);
        if (!f) return;
        if (focus) call({"focus", entry});
        fn(*f, e.x + int_of(call({"winfo", "x", e.widget})),
           e.y + int_of(call({"winfo", "y", e.widget})));
      } catch (const TclError&) {
        // The entry went away under the pointer.
      }
    };
  };
  auto pb = [](const char* seq, EventHandler h) {
    bind_class("QvEditPiece", seq, std::move(h), /*add=*/false);
  };
  pb("<ButtonPress-1>",
     piece([](Field& f, int x, int y) { f.press(x, y, false); }, true));
  pb("<Shift-ButtonPress-1>",
     piece([](Field& f, int x, int y) { f.press(x, y, true); }));
  pb("<B1-Motion>", piece([](Field& f, int x, int y) { f.drag(x, y); }));
  pb("<B1-Leave>", piece([](Field& f, int x, int y) { f.drag(x, y); }));
  pb("<ButtonRelease-1>", piece([](Field& f, int, int) { f.release(); }));
  pb("<Double-ButtonPress-1>",
     piece([](Field& f, int x, int y) { f.double_click(x, y); }));
  pb("<Triple-ButtonPress-1>",
     piece([](Field& f, int x, int y) { f.triple_click(x, y); }));
  pb("<<PasteSelection>>",
     piece([](Field& f, int x, int y) { f.paste_primary(x, y); }));
  // ttk's traversal selects a one-line field's text: the layer's own
  // selection then, so typing replaces it.
  b("<<TraverseIn>>",
    on_field([](Field& f, Event&) { return f.traverse_in(); }));
  b("<Configure>", on_field([](Field& f, Event&) {
      f.relayout();
      return false;
    }));
}

}  // namespace tk::edit
