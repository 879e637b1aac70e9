#include "standalone/screen_readers.h"

#include "helpers/log/log.h"
#include "helpers/tasks/task_runner.h"
#include "platform/access.h"
#include "toolkit/access/adapter_host.h"

namespace standalone {

void serve_screen_readers(const tk::Widget& root, std::string program_name) {
  helpers::run_bg(
      // Off the main thread, so the bus may take its time: a busy session
      // bus that answers late still counts.
      root, [] { return platform::screen_reader_listening(5000); },
      [name = std::move(program_name)](helpers::Outcome<bool> on) {
        if (on.index() != 0 || !std::get<0>(on)) return;
        auto started = tk::access::start_adapter(name);
        if (!started) {
          helpers::log_failure(
              "screen reader",
              std::string(platform::kind_name(started.error().kind)) + ": " +
                  started.error().reason);
        }
      });
}

}  // namespace standalone
