// Places the theme in front of the toolkit layer's four hook points, so
// every tool gets the dark look without any change to its code, and gives
// the toolkit the interface's dialog labels and its line-wrapping policy
// for right-to-left text.
//
// Main thread only. install() must run before the first window exists.
#ifndef QV_THEME_HOOKS_H_
#define QV_THEME_HOOKS_H_

#include <string>
#include <utility>
#include <vector>

#include "toolkit/dialogs.h"
#include "toolkit/value.h"
#include "toolkit/widget.h"

namespace theme {

// Dark default options of the fourteen classic widget classes that have
// them, in table order; names as a caller writes them (no hyphen). Border
// widths (highlightthickness, bd) are pixels at 96 DPI, grown by tk::px
// when a widget takes them.
using Defaults = std::vector<std::pair<std::string, tk::Options>>;
extern const Defaults DEFAULTS;

// The dialogs' button labels ("نعم", "لا", "موافق", "إلغاء") and the
// Arabic texts and window titles of Tk's own dialogs (dialog_texts,
// dialog_titles).
extern const tk::DialogLabels DIALOG_LABELS;

// The theme's wrap policy (tk::set_wrap_policy): a wrapping label's
// right-to-left text is broken into lines by the toolkit, since Tk would
// wrap the visual string from the left and put a paragraph's lines in the
// wrong order.
bool breaks_lines_itself(const std::string& command, const std::string& text);

// Places the option-list, widget-creation, root-creation and tree-tag
// hooks, the dialog labels and the wrap policy, once; later calls do
// nothing.
void install();

// Takes out everything install() placed (windows already made keep their
// look). For tests that must leave the process as they found it.
void uninstall();

// True while the theme is installed.
bool installed();

// The <Map> handler bound to each new toplevel: darkens its title bar the
// first time the window itself is mapped.
void on_map(const tk::Widget& top, const tk::Event& e);

}  // namespace theme

#endif  // QV_THEME_HOOKS_H_
