#include "standalone/single_copy.h"

#include "common/identity.h"
#include "toolkit/interp.h"

namespace standalone {
namespace {

constexpr int kPollMs = 200;

void poll(const tk::Widget& root, std::shared_ptr<platform::FirstCopy> copy) {
  if (!root.exists()) return;
  if (copy->take_raise_requests()) {
    root.wm({"deiconify"});
    tk::call({"raise", root});
    tk::call({"focus", "-force", root});
  }
  tk::after(kPollMs, [root, copy] { poll(root, copy); });
}

}  // namespace

std::string window_title(const ToolSpec& spec) {
  return spec.name + " — " + common::BRAND;
}

std::shared_ptr<platform::FirstCopy> claim_single_copy(const ToolSpec& spec) {
  return platform::claim_program(spec.pid, window_title(spec));
}

void serve_raise_requests(const tk::Widget& root,
                          std::shared_ptr<platform::FirstCopy> copy) {
  tk::after(kPollMs, [root, copy] { poll(root, copy); });
}

}  // namespace standalone
