// Hook points of the toolkit layer. A hook is installed in front of the
// operation in force at that moment and receives that operation to call,
// so hooks stack. remove() takes one out again: the hooks installed after
// it are built anew over the rest, so a wrapper may be called more than
// once and must only build its operation. Used by the theme to translate
// colours, fill in widget defaults and style new roots without any change
// to the code that creates widgets.
//
// Main thread only. An operation that is running when its hook is removed
// finishes as it began.
#ifndef QV_TOOLKIT_HOOKS_H_
#define QV_TOOLKIT_HOOKS_H_

#include <cstdint>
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

using HookId = std::uint64_t;

// Each wrapper receives the operation below it and gives the new
// operation. Returns the id remove() takes.
HookId wrap_create(std::function<CreateFn(CreateFn)> wrapper);
HookId wrap_create_root(std::function<CreateRootFn(CreateRootFn)> wrapper);
HookId wrap_option_list(std::function<OptionListFn(OptionListFn)> wrapper);
HookId wrap_tree_tag(std::function<TreeTagFn(TreeTagFn)> wrapper);

// Takes hook `id` out of its point. An unknown id is ignored.
void remove(HookId id);

}  // namespace tk::hooks

#endif  // QV_TOOLKIT_HOOKS_H_
