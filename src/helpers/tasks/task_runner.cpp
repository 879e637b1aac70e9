#include "helpers/tasks/task_runner.h"

#include <exception>
#include <thread>

#include "toolkit/interp.h"

namespace helpers::detail {

namespace {

// One call's side on the main thread. Destroyed on the main thread, with
// the last timer that holds it.
struct Polls {
  tk::Widget anchor;
  std::shared_ptr<const std::atomic<bool>> ended;
  std::function<void()> deliver;
  std::function<void()> tick;
  Polling polling;
};

// The n-th poll of a call, counted from 1.
void poll(const std::shared_ptr<Polls>& p, int n) {
  if (!p->anchor.exists()) return;
  if (p->tick) {
    tk::guarded("task tick", p->tick);
    // A tick that closed the page ends the call like any other closing.
    if (!p->anchor.exists()) return;
  }
  if (!p->ended->load(std::memory_order_acquire)) {
    if (p->polling.limit > 0 && n >= p->polling.limit) return;
    tk::after(p->polling.every_ms, [p, n] { poll(p, n + 1); });
    return;
  }
  p->deliver();
}

}  // namespace

void start_polls(const tk::Widget& anchor,
                 std::shared_ptr<const std::atomic<bool>> ended,
                 std::function<void()> deliver, std::function<void()> tick,
                 Polling polling) {
  auto p = std::make_shared<Polls>(Polls{
      anchor, std::move(ended), std::move(deliver), std::move(tick), polling});
  tk::after(polling.first_ms, [p] { poll(p, 1); });
}

void start_daemon(std::function<void()> body) {
  std::thread(std::move(body)).detach();
}

}  // namespace helpers::detail
