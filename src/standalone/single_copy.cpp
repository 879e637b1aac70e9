#include "standalone/single_copy.h"

#include "common/identity.h"
#include "helpers/log/app_dir.h"
#include "helpers/log/log.h"
#include "platform/platform.h"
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

platform::ProgramClaim claim_single_copy(const ToolSpec& spec) {
  platform::ProgramClaim claim =
      platform::claim_program(spec.pid, window_title(spec),
                              platform::app_folder(helpers::APP_DIR_NAME));
  if (claim.claim == platform::Claim::no_lock) {
    helpers::log_failure(
        "single copy", claim.why.empty() ? "no lock could be had" : claim.why);
  }
  return claim;
}

void serve_raise_requests(const tk::Widget& root,
                          std::shared_ptr<platform::FirstCopy> copy) {
  if (!copy) return;
  tk::after(kPollMs, [root, copy] { poll(root, copy); });
}

}  // namespace standalone
