// Finding and answering the program's message box (toolkit/message_box.h)
// from a timer inside its modal loop, as a user would: by the keyboard.
#ifndef QV_TESTS_SUPPORT_MESSAGE_BOX_PROBE_H_
#define QV_TESTS_SUPPORT_MESSAGE_BOX_PROBE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/interp.h"
#include "toolkit/widget.h"

namespace qvtest {

// The descendants of `path` of the Tk class `cls`, in creation order.
inline std::vector<std::string> of_class(const std::string& path,
                                         const std::string& cls) {
  std::vector<std::string> out;
  for (const std::string& c : tk::call_list({"winfo", "children", path})) {
    if (tk::call({"winfo", "class", c}) == cls) out.push_back(c);
    std::vector<std::string> deeper = of_class(c, cls);
    out.insert(out.end(), deeper.begin(), deeper.end());
  }
  return out;
}

// The message box shown now, if any.
inline std::optional<std::string> shown_message_box() {
  for (const std::string& w : of_class(".", "Dialog")) {
    if (tk::call({"winfo", "viewable", w}) == "1") return w;
  }
  return std::nullopt;
}

// What a box shows, read from its windows.
struct BoxView {
  std::string top;
  std::string title;
  std::string icon;     // the image of the icon label
  std::string message;  // the logical text, as the toolkit keeps it
  std::string justify;
  int icon_x = 0;  // left edges on the screen
  int message_x = 0;
  // The buttons' logical labels, from the right edge leftward.
  std::vector<std::string> buttons;
  std::string focus_label;  // the label of the button with the focus
};

inline BoxView view_box(const std::string& top) {
  BoxView v;
  v.top = top;
  v.title = tk::call({"wm", "title", top});
  auto x_of = [](const std::string& w) {
    return tk::int_of(tk::call({"winfo", "rootx", w}));
  };
  for (const std::string& l : of_class(top, "TLabel")) {
    std::string image = tk::call({l, "cget", "-image"});
    if (!image.empty()) {
      v.icon = image;
      v.icon_x = x_of(l);
    } else if (v.message.empty()) {
      v.message = tk::widget_for_path(l)->cget("text");
      v.justify = tk::call({l, "cget", "-justify"});
      v.message_x = x_of(l);
    }
  }
  std::vector<std::string> buttons = of_class(top, "TButton");
  std::sort(buttons.begin(), buttons.end(),
            [&](const std::string& a, const std::string& b) {
              return x_of(a) > x_of(b);
            });
  const std::string focus = tk::call({"focus"});
  for (const std::string& b : buttons) {
    v.buttons.push_back(tk::widget_for_path(b)->cget("text"));
    if (b == focus) v.focus_label = v.buttons.back();
  }
  return v;
}

// Where the box was put (`wm geometry`): the left and top edges of its
// frame, decorations included, and the size of its inside. Window
// managers that decorate (Wine's) put the inside lower and more to the
// right than the frame.
struct Placed {
  int x = 0, y = 0, width = 0, height = 0;
};
inline Placed placed(const std::string& top) {
  Placed p;
  std::string g = tk::call({"wm", "geometry", top});  // WxH+X+Y
  std::sscanf(g.c_str(), "%dx%d+%d+%d", &p.width, &p.height, &p.x, &p.y);
  return p;
}

// Presses `keysyms` in turn where the keyboard focus is, as Xvfb and Wine
// both take them (keymap changes are not needed for named keys).
inline void press_keys(const std::string& top,
                       const std::vector<std::string>& keysyms) {
  for (const std::string& k : keysyms) {
    std::string focus = tk::call({"focus"});
    if (focus.empty()) focus = top;
    tk::call({"event", "generate", tk::Ref{focus}, "<KeyPress>", "-keysym", k});
    tk::update();
  }
}

// Whether the keyboard focus is on `top` or one of its windows.
inline bool has_focus_inside(const std::string& top) {
  const std::string focus = tk::call({"focus"});
  return focus == top || focus.rfind(top + ".", 0) == 0;
}

// Calls `fn` with the box once it shows and is modal (polled from timers, so it
// runs inside the box's modal loop). Gives up after about 10 s: the test
// fails and the box is closed, so a box that never got ready cannot hold
// the test for good.
inline void when_box_shows(std::function<void(const std::string&)> fn,
                           int tries = 500) {
  tk::after(20, [fn, tries] {
    // Ready once it holds the grab and the keyboard, as a user waits to
    // see it before pressing keys.
    auto top = shown_message_box();
    const bool modal = top && tk::call({"grab", "current"}) == *top;
    if (modal && !has_focus_inside(*top) && tries < 500 && tries % 100 == 0) {
      // With no window manager, the X server's focus event for a window
      // focused before the box can come after the box took the keyboard,
      // and Tk then gives it back there. A user would click the box: its
      // window takes the keyboard back to where it last was inside it.
      const std::string last = tk::call({"focus", "-lastfor", *top});
      tk::call({"focus", "-force", tk::Ref{last}});
    }
    if (modal && has_focus_inside(*top)) {
      tk::update();
      fn(*top);
      // A box the keys did not close would hold the test for good.
      const std::string box = *top;
      tk::after(5000, [box] {
        if (tk::call({"winfo", "exists", tk::Ref{box}}) != "1") return;
        ADD_FAILURE() << "the message box stayed open";
        tk::call({"destroy", tk::Ref{box}});
      });
      return;
    }
    if (tries > 0) {
      when_box_shows(fn, tries - 1);
      return;
    }
    // No box at all is for the test to find out (it records what `fn`
    // did not do); a box that never took the keyboard is closed here.
    if (!top) return;
    ADD_FAILURE() << "the message box never took the keyboard";
    tk::call({"destroy", tk::Ref{*top}});
  });
}

}  // namespace qvtest

#endif  // QV_TESTS_SUPPORT_MESSAGE_BOX_PROBE_H_
