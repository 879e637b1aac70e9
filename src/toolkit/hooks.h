// Hook points of the toolkit layer. A hook is installed in front of the
// operation in force at that moment and receives that operation to call,
// so hooks stack; nothing removes them. Used by the theme to translate
// colours, fill in widget defaults and style new roots without any change
// to the code that creates widgets.
//
// Main thread only; install before the first widget exists.
#ifndef QV_TOOLKIT_HOOKS_H_
#define QV_TOOLKIT_HOOKS_H_

#include <functional>

#include "toolkit/widget.h"

namespace tk::hooks {

using CreateFn =
    std::function<Widget(const Widget& master, const std::string& command,
                         const Options& opts, const std::vector<Value>& extra)>;
using CreateRootFn = std::function<Widget(const RootArgs& args)>;
using OptionListFn =
    std::function<OptionList(const Widget& w, const Options& opts)>;
using TreeTagFn = std::function<std::string(
    const Widget& tree, const std::string& tag,
    const std::optional<std::string>& query, const Options& opts)>;

// Each wrapper receives the operation that was in force when it was
// installed and gives the new operation.
void wrap_create(const std::function<CreateFn(CreateFn)>& wrapper);
void wrap_create_root(const std::function<CreateRootFn(CreateRootFn)>& wrapper);
void wrap_option_list(const std::function<OptionListFn(OptionListFn)>& wrapper);
void wrap_tree_tag(const std::function<TreeTagFn(TreeTagFn)>& wrapper);

}  // namespace tk::hooks

#endif  // QV_TOOLKIT_HOOKS_H_
