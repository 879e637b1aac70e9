// A program whose tool class has a background mode, for the tests of the
// whole path through run(): it notes what it does in the file named by
// QV_PROBE_LOG, shows one toast for QV_PROBE_SECONDS (default 8) and ends
// when the toast has gone.
#include <fstream>
#include <string>

#include "standalone/background.h"
#include "helpers/system/single_instance.h"
#include "helpers/widgets/toast.h"
#include "platform/platform.h"
#include "standalone/run.h"
#include "toolkit/widgets.h"

namespace {

void note(const std::string& line) {
  if (std::optional<std::string> log = platform::env("QV_PROBE_LOG")) {
    std::ofstream(*log, std::ios::app) << line << "\n";
  }
}

void close_with(const tk::Widget& toast, const tk::Widget& root) {
  if (!root.exists()) return;
  if (!toast.exists()) {
    root.destroy();
    return;
  }
  tk::after(50, [toast, root] { close_with(toast, root); });
}

struct BackgroundProbe {
  static constexpr std::string_view name = "مجرب الخلفية";
  static constexpr std::string_view category = "اختبار";
  QV_TOOL_CLASS(BackgroundProbe);
  void build(const tk::Widget& parent) {
    tk::make(parent, "ttk::label", {{"text", "window"}}).pack();
  }
  static void background() {
    if (!helpers::single_instance("BackgroundProbe")) {
      note("already running");
      return;
    }
    tk::Widget root = standalone::background_root("BackgroundProbe");
    int seconds = std::stoi(platform::env("QV_PROBE_SECONDS").value_or("8"));
    tk::Widget toast =
        helpers::toast(root, "شغالة في الخلفية", "المهمة بدأت", seconds);
    note("toast");
    close_with(toast, root);
    tk::mainloop();
    note("done");
  }
};

}  // namespace

int main(int argc, char** argv) {
  return standalone::run<BackgroundProbe>(argc, argv);
}
