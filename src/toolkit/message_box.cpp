#include "toolkit/message_box.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/dialogs.h"
#include "toolkit/interp.h"
#include "toolkit/modal.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace tk {
namespace {

struct ButtonSet {
  const char* type;
  std::vector<const char*> answers;  // in reading order, right to left
  const char* cancel;                // what Escape and closing answer
};

// Tk's button sets, with the answers tk_messageBox gives.
const ButtonSet kSets[] = {
    {"ok", {"ok"}, "ok"},
    {"okcancel", {"ok", "cancel"}, "cancel"},
    {"yesno", {"yes", "no"}, "no"},
    {"yesnocancel", {"yes", "no", "cancel"}, "cancel"},
    {"retrycancel", {"retry", "cancel"}, "cancel"},
    {"abortretryignore", {"abort", "retry", "ignore"}, "abort"},
};

// Tk's images of the icons, made by its library on every system.
const char* icon_image(const std::string& icon) {
  if (icon == "question") return "::tk::icons::question";
  if (icon == "warning") return "::tk::icons::warning";
  if (icon == "info") return "::tk::icons::information";
  if (icon == "error") return "::tk::icons::error";
  throw TclError("bad -icon value \"" + icon +
                 "\": must be error, info, question, or warning");
}

// The label of a button: the interface's label for it, else Tk's English.
std::string button_label(const std::string& answer) {
  const DialogLabels& l = dialog_labels();
  const std::pair<const char*, const std::string*> own[] = {
      {"yes", &l.yes}, {"no", &l.no}, {"ok", &l.ok}, {"cancel", &l.cancel}};
  for (const auto& [name, label] : own) {
    if (answer == name && !label->empty()) return *label;
  }
  // Tk's catalogue key ("&Retry") among the dialogs' other texts.
  std::string english = answer;
  english[0] = static_cast<char>(english[0] - 'a' + 'A');
  for (const auto& [key, text] : l.texts) {
    if (key == "&" + english) return text;
  }
  return english;
}

// Where a box of `width` x `height` goes: centred over the window `over`
// when it is shown, else over the screen, and never past the screen's
// edges.
std::pair<int, int> centred(const std::string& over, bool shown, int width,
                            int height) {
  auto info = [&](const char* what) {
    return int_of(call({"winfo", what, Ref{over}}));
  };
  int screen_w = info("screenwidth");
  int screen_h = info("screenheight");
  int x = (screen_w - width) / 2;
  int y = (screen_h - height) / 2;
  if (shown) {
    x = info("rootx") + (info("width") - width) / 2;
    y = info("rooty") + (info("height") - height) / 2;
  }
  x = std::clamp(x, 0, std::max(0, screen_w - width));
  y = std::clamp(y, 0, std::max(0, screen_h - height));
  return {x, y};
}

// The box as a child of `master`, owned by and placed over the toplevel
// `owner` (which Tk's own scripts may have made past the toolkit).
std::string show(const Widget& master, const std::string& owner,
                 const MessageBoxSpec& spec) {
  const ButtonSet* set = nullptr;
  for (const ButtonSet& s : kSets) {
    if (spec.type == s.type) set = &s;
  }
  if (set == nullptr) {
    throw TclError("bad -type value \"" + spec.type + "\"");
  }
  const char* image = icon_image(spec.icon);
  std::string first =
      spec.default_answer.empty() ? set->answers.front() : spec.default_answer;
  if (std::find(set->answers.begin(), set->answers.end(), first) ==
      set->answers.end()) {
    throw TclError("bad -default value \"" + first + "\"");
  }

  const bool owner_shown = call({"winfo", "viewable", Ref{owner}}) == "1";
  // Tk's class for dialog windows, which window managers and the option
  // database know.
  Widget top = make(master, "toplevel", {{"class", "Dialog"}});
  // Hidden until placed, so it never flashes at the screen's corner.
  top.wm({"withdraw"});
  top.wm({"title", spec.title});
  // A transient of a hidden window (background mode) is never shown.
  if (owner_shown) top.wm({"transient", Ref{owner}});
  top.wm({"resizable", false, false});
  if (call({"tk", "windowingsystem"}) == "x11") {
    // Window managers then give it a dialog's frame and place.
    top.wm({"attributes", "-type", "dialog"});
  }

  Widget body = make(top, "ttk::frame", {{"padding", px({18, 16, 18, 8})}});
  body.pack({{"fill", "both"}, {"expand", true}});
  make(body, "ttk::label", {{"image", Ref{image}}})
      .grid({{"row", 0}, {"column", 1}, {"sticky", "ne"}});
  // Right to left: the icon stands right of the text, the text is
  // justified right, and the layer breaks its lines and orders them.
  const int wrap = px(380);
  auto paragraph = [&](const std::string& text, int row, int pad_above) {
    make(body, "ttk::label",
         {{"text", text},
          {"justify", "right"},
          {"anchor", "ne"},
          {"wraplength", wrap}})
        .grid({{"row", row},
               {"column", 0},
               {"sticky", "nse"},
               {"padx", px({0, 14})},
               {"pady", px({pad_above, 0})}});
  };
  paragraph(spec.message, 0, 6);
  if (!spec.detail.empty()) paragraph(spec.detail, 1, 8);
  body.grid_columnconfigure(0, {{"weight", 1}, {"minsize", px(200)}});

  Widget bar = make(top, "ttk::frame", {{"padding", px({18, 8, 18, 16})}});
  bar.pack({{"fill", "x"}, {"side", "bottom"}});

  // Focus and grab are given back when the box closes, as Tk's own box
  // does, so a box over another modal window leaves that one modal. The
  // focus goes back before the box goes: once the window that has it is
  // gone, the application no longer holds the keyboard to hand it on.
  const std::string old_focus = call({"focus"});
  const std::string old_grab = call({"grab", "current"});
  auto give_back_focus = [old_focus](bool force) {
    try {
      if (!old_focus.empty() &&
          call({"winfo", "exists", Ref{old_focus}}) == "1") {
        if (force) {
          call({"focus", "-force", Ref{old_focus}});
        } else {
          call({"focus", Ref{old_focus}});
        }
      }
    } catch (const TclError&) {
      // That window cannot take it back (hidden meanwhile).
    }
  };
  auto answer = std::make_shared<std::string>(set->cancel);
  auto close = [top, answer, give_back_focus](const std::string& value) {
    *answer = value;
    give_back_focus(false);
    top.destroy();
  };
  std::vector<Widget> buttons;
  std::optional<Widget> default_button;
  for (const char* name : set->answers) {
    std::string value = name;
    Command press = [close, value] { close(value); };
    // Packed from the right: the first button in reading order stands at
    // the right edge, and Tab, which follows creation order, goes leftward.
    Widget b = make(bar, "ttk::button",
                    {{"text", button_label(value)},
                     {"command", press},
                     {"default", value == first ? "active" : "normal"}});
    b.pack({{"side", "right"}, {"padx", px({8, 0})}});
    // The default ring follows the focus, as in a native box: Enter
    // presses the button that shows it.
    b.bind("<FocusIn>", [b](Event&) { b.configure({{"default", "active"}}); });
    b.bind("<FocusOut>", [b](Event&) { b.configure({{"default", "normal"}}); });
    buttons.push_back(b);
    if (value == first) default_button = b;
  }
  const Widget first_button = *default_button;

  // On the toplevel, so the keys work wherever the focus is inside it.
  auto press_focused = [buttons, first_button](Event&) {
    std::string focus = call({"focus"});
    for (const Widget& b : buttons) {
      if (b.path() == focus) {
        b.call({"invoke"});
        return;
      }
    }
    first_button.call({"invoke"});
  };
  top.bind("<Return>", press_focused);
  top.bind("<KP_Enter>", press_focused);
  top.bind("<Escape>", [close, cancel = std::string(set->cancel)](Event&) {
    close(cancel);
  });
  // Arrow keys walk the row as it is seen: left goes on in reading order.
  auto step = [buttons](int by) {
    return [buttons, by](Event&) {
      std::string focus = call({"focus"});
      const int n = static_cast<int>(buttons.size());
      for (int i = 0; i < n; ++i) {
        if (buttons[i].path() == focus) {
          buttons[(i + by + n) % n].focus_set();
          return;
        }
      }
    };
  };
  top.bind("<Left>", step(1));
  top.bind("<Right>", step(-1));

  update_idletasks();
  auto [x, y] = centred(owner, owner_shown, top.winfo_int("reqwidth"),
                        top.winfo_int("reqheight"));
  top.wm({"geometry", "+" + std::to_string(x) + "+" + std::to_string(y)});

  run_modal(top, first_button, /*wait_visible=*/true);

  // Closed from the title bar: the keyboard goes back to the window that
  // had it, as a window manager hands it to the owner (and as none does).
  if (call({"focus"}).empty() && owner_shown) give_back_focus(true);
  try {
    if (!old_grab.empty() && call({"winfo", "exists", Ref{old_grab}}) == "1")
      call({"grab", "set", Ref{old_grab}});
  } catch (const TclError&) {
    // That window cannot take it back (hidden meanwhile).
  }
  return *answer;
}

}  // namespace

std::string message_box(const Widget& parent, const MessageBoxSpec& spec) {
  return show(parent, parent.winfo("toplevel"), spec);
}

void route_tk_message_boxes() {
  if (!first_in_interp("qv-message-boxes")) return;
  std::string name =
      register_result_command([](const std::vector<std::string>& args) {
        MessageBoxSpec spec;
        std::string parent = ".";
        for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
          const std::string& o = args[i];
          const std::string& v = args[i + 1];
          if (o == "-icon")
            spec.icon = v;
          else if (o == "-type")
            spec.type = v;
          else if (o == "-title")
            spec.title = v;
          else if (o == "-message")
            spec.message = v;
          else if (o == "-detail")
            spec.detail = v;
          else if (o == "-default")
            spec.default_answer = v;
          else if (o == "-parent")
            parent = v;
          else
            throw TclError("bad option \"" + o + "\"");
        }
        // Tk's scripts make windows the toolkit never saw: the box is then
        // a child of the nearest one it knows, and is owned by and placed
        // over the one Tk names.
        std::optional<Widget> master = widget_for_path(parent);
        for (std::string p = parent; !master && p.size() > 1;) {
          p = call({"winfo", "parent", Ref{p}});
          master = widget_for_path(p);
        }
        return show(master ? *master : root(),
                    call({"winfo", "toplevel", Ref{parent}}), spec);
      });
  call({"interp", "alias", "", "::tk_messageBox", "", Ref{name}});
}

}  // namespace tk
