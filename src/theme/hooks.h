// Places the theme in front of the toolkit layer's four hook points, so
// every tool gets the dark look without any change to its code.
//
// Main thread only. install() must run before the first window exists.
#ifndef QV_THEME_HOOKS_H_
#define QV_THEME_HOOKS_H_

#include <string>
#include <utility>
#include <vector>

#include "toolkit/value.h"
#include "toolkit/widget.h"

namespace theme {

// Dark default options of the fourteen classic widget classes that have
// them, in table order; names as a caller writes them (no hyphen).
using Defaults = std::vector<std::pair<std::string, tk::Options>>;
extern const Defaults DEFAULTS;

// Places the option-list, widget-creation, root-creation and tree-tag
// hooks, once; later calls do nothing.
void install();

// True once install() has run.
bool installed();

// The <Map> handler bound to each new toplevel: darkens its title bar the
// first time the window itself is mapped.
void on_map(const tk::Widget& top, const tk::Event& e);

}  // namespace theme

#endif  // QV_THEME_HOOKS_H_
