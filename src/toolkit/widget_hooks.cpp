// The four hook points of widget creation and options: the default
// operation, the wrappers installed through toolkit/hooks.h, and the
// calls that go through the operation in force.
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/hooks.h"
#include "toolkit/widget.h"

namespace tk {
namespace {

// One hook point: the default operation, the wrappers in the order they
// were installed, and the operation they make. The operation is shared,
// so removing a hook while it runs leaves the running one intact.
template <class Fn>
struct HookPoint {
  explicit HookPoint(Fn base) : base(std::move(base)) { rebuild(); }
  void rebuild() {
    Fn fn = base;
    for (const auto& [id, wrapper] : wrappers) fn = wrapper(fn);
    current = std::make_shared<const Fn>(std::move(fn));
  }
  hooks::HookId add(std::function<Fn(Fn)> wrapper) {
    hooks::HookId id = ++next_hook_id();
    wrappers.emplace_back(id, std::move(wrapper));
    rebuild();
    return id;
  }
  bool remove(hooks::HookId id) {
    if (std::erase_if(wrappers,
                      [id](const auto& w) { return w.first == id; }) == 0) {
      return false;
    }
    rebuild();
    return true;
  }
  static hooks::HookId& next_hook_id() {
    static hooks::HookId n = 0;
    return n;
  }
  Fn base;
  std::vector<std::pair<hooks::HookId, std::function<Fn(Fn)>>> wrappers;
  std::shared_ptr<const Fn> current;
};

HookPoint<hooks::CreateFn>& create_point() {
  static HookPoint<hooks::CreateFn> p(detail::default_create);
  return p;
}
HookPoint<hooks::CreateRootFn>& create_root_point() {
  static HookPoint<hooks::CreateRootFn> p(detail::default_create_root);
  return p;
}
HookPoint<hooks::OptionListFn>& option_list_point() {
  static HookPoint<hooks::OptionListFn> p(detail::default_option_list);
  return p;
}
HookPoint<hooks::TreeTagFn>& tree_tag_point() {
  static HookPoint<hooks::TreeTagFn> p(detail::default_tree_tag_configure);
  return p;
}

}  // namespace

namespace hooks {
HookId wrap_create(std::function<CreateFn(CreateFn)> wrapper) {
  return create_point().add(std::move(wrapper));
}
HookId wrap_create_root(std::function<CreateRootFn(CreateRootFn)> wrapper) {
  return create_root_point().add(std::move(wrapper));
}
HookId wrap_option_list(std::function<OptionListFn(OptionListFn)> wrapper) {
  return option_list_point().add(std::move(wrapper));
}
HookId wrap_tree_tag(std::function<TreeTagFn(TreeTagFn)> wrapper) {
  return tree_tag_point().add(std::move(wrapper));
}
void remove(HookId id) {
  (void)(create_point().remove(id) || create_root_point().remove(id) ||
         option_list_point().remove(id) || tree_tag_point().remove(id));
}
}  // namespace hooks

Widget create(const Widget& master, const std::string& command,
              const Options& opts, const std::vector<Value>& extra) {
  auto fn = create_point().current;
  return (*fn)(master, command, opts, extra);
}

Widget create_root(const RootArgs& args) {
  auto fn = create_root_point().current;
  return (*fn)(args);
}

OptionList option_list(const Widget& w, const Options& opts) {
  auto fn = option_list_point().current;
  return (*fn)(w, opts);
}

std::string tree_tag_configure(const Widget& tree, const std::string& tag,
                               const std::optional<std::string>& query,
                               const Options& opts) {
  auto fn = tree_tag_point().current;
  return (*fn)(tree, tag, query, opts);
}

}  // namespace tk
