#include "helpers/widgets/scroll_frame.h"

#include <vector>

#include "toolkit/interp.h"

namespace helpers {
namespace {

using tk::Value;

// A script prefix that runs a sub-command of the widget `w`.
Value widget_command(const tk::Widget& w, const char* sub) {
  return Value(std::vector<Value>{tk::Ref{w.path()}, sub});
}

}  // namespace

int ScrollFrame::wheel_units(int delta) { return -(delta / 120); }

ScrollFrame::ScrollFrame(const tk::Widget& parent) {
  frame_ = tk::make(parent, "ttk::frame");
  canvas = tk::make<tk::Canvas>(
      frame_, "canvas", {{"highlightthickness", 0}, {"background", "#ffffff"}});
  tk::Widget bar = tk::make(
      frame_, "ttk::scrollbar",
      {{"orient", "vertical"}, {"command", widget_command(canvas, "yview")}});
  canvas.configure({{"yscrollcommand", widget_command(bar, "set")}});
  inner = tk::make(canvas, "ttk::frame");
  win = std::to_string(canvas.create_item(
      "window", {0, 0}, {{"window", inner}, {"anchor", "nw"}}));

  tk::Canvas c = canvas;
  inner.bind("<Configure>", [c](tk::Event&) {
    c.configure(
        {{"scrollregion", Value(tk::split_list(c.call({"bbox", "all"})))}});
  });
  canvas.bind("<Configure>", [c, item = win](tk::Event& e) {
    c.itemconfigure(item, {{"width", e.width}});
  });
  bar.pack({{"side", "left"}, {"fill", "y"}});
  canvas.pack({{"side", "left"}, {"fill", "both"}, {"expand", true}});

  // The frame's own path, or a path inside it: ".w1" must not take the
  // events of its sibling ".w12".
  auto scroll = [frame = frame_, c](const std::string& widget, int delta) {
    if (!frame.exists() || !c.exists()) return;
    const std::string& path = frame.path();
    if (widget != path && widget.rfind(path + ".", 0) != 0) return;
    int units = wheel_units(delta);
    if (units != 0) c.call({"yview", "scroll", units, "units"});
  };
  std::vector<tk::ClassBinding> wheel{tk::bind_class(
      "all", "<MouseWheel>",
      [scroll](tk::Event& e) { scroll(e.widget, e.delta); }, true)};
  if (tk::call({"tk", "windowingsystem"}) == "x11") {
    wheel.push_back(tk::bind_class(
        "all", "<Button-4>", [scroll](tk::Event& e) { scroll(e.widget, 120); },
        true));
    wheel.push_back(tk::bind_class(
        "all", "<Button-5>", [scroll](tk::Event& e) { scroll(e.widget, -120); },
        true));
  }
  // Gone with the frame, so frames made and dropped do not pile up
  // handlers on every widget of the program.
  frame_.bind("<Destroy>", [frame = frame_, wheel](tk::Event& e) {
    if (e.widget != frame.path()) return;
    for (const tk::ClassBinding& b : wheel) tk::unbind_class(b);
  });
}

}  // namespace helpers
