#include "helpers/widgets/toast.h"

#include <algorithm>
#include <climits>

#include "helpers/widgets/page_blocks.h"
#include "platform/toast.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace helpers {

tk::Widget toast(const tk::Widget& root, const std::string& title,
                 const std::string& msg, int seconds,
                 const std::string& color) {
  // Its colours pass the theme's translation like any window's; the
  // default ones have no entry there and show as given.
  tk::Widget top = tk::make(root, "toplevel");
  top.wm({"overrideredirect", true});
  top.wm({"attributes", "-topmost", true});
  top.configure({{"background", color}});

  tk::make(top, "label",
           {{"text", title},
            {"background", color},
            {"foreground", "white"},
            {"font", tk_font(12, " Semibold")},
            {"justify", "right"}})
      .pack({{"anchor", "e"}, {"padx", tk::px(14)}, {"pady", tk::px({10, 2})}});
  tk::make(top, "label",
           {{"text", msg},
            {"background", color},
            {"foreground", "#e5e7eb"},
            {"font", tk_font(10)},
            {"justify", "right"},
            {"wraplength", tk::px(TOAST_WRAP)}})
      .pack({{"anchor", "e"}, {"padx", tk::px(14)}, {"pady", tk::px({0, 12})}});

  // Its natural size first, then only its position.
  tk::update_idletasks();
  int x = top.winfo_int("screenwidth") - top.winfo_int("reqwidth") - tk::px(20);
  int y =
      top.winfo_int("screenheight") - top.winfo_int("reqheight") - tk::px(60);
  top.wm({"geometry", "+" + std::to_string(x) + "+" + std::to_string(y)});

  // The toplevel's name is in every child's binding tags, so a click on a
  // label closes it too.
  top.bind("<Button-1>", [top](tk::Event&) {
    if (top.exists()) top.destroy();
  });
  const int ms =
      seconds > INT_MAX / 1000 ? INT_MAX : std::max(seconds, 0) * 1000;
  tk::after(ms, [top] {
    if (top.exists()) top.destroy();
  });

  // A sound the system failed to play is simply left out.
  if (platform::notice_sound() == platform::NoticeSound::display_bell) {
    try {
      tk::call({"bell", "-displayof", top});
    } catch (const tk::TclError&) {
      // No sound then.
    }
  }
  return top;
}

}  // namespace helpers
