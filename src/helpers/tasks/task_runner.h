// The background task runner: blocking work on a thread of its own, its
// outcome handed to the page that asked for it on the main thread, and
// only while that page is still there.
//
// run_bg(widget, work, done, tick, polling):
//   - must be called on the main thread (the one that runs Tk); called on
//     another thread it throws std::logic_error before anything starts;
//   - returns at once; `work` runs on a new detached (daemon) thread that
//     nobody joins, cancels or waits for, not even at exit;
//   - the main thread polls `polling.first_ms` after the call, then every
//     `polling.every_ms` (POLL_MS both by default); each poll looks at the
//     anchor `widget`: gone, and the call stops silently (no tick, no
//     done, the outcome dropped whenever the worker ends); there, and
//     `tick` runs (when given), then, once the worker has ended, `done`
//     runs with the outcome and polling stops;
//   - after `polling.limit` polls (0: no limit) that found the worker
//     still running, the call stops silently as if the anchor were gone;
//   - `done` runs at most once and `tick`/`done` never run inside run_bg
//     or on the worker thread, so even a work that ends at once is
//     delivered at the first poll.
//
// Ownership and threads: `work` is moved to the worker thread; it runs and
// is destroyed there, so it must neither touch Tk nor hold anything that
// touches Tk when destroyed (copies of plain data, not widgets or Tk
// variables). The same holds for its value, which is destroyed on the
// worker thread when the call was abandoned first. `done` and `tick` stay
// on the main thread: they are called and destroyed there and may touch
// widgets.
//
// The handoff rule, the one place every worker-to-main-thread result in
// the program goes through: the one-slot holder is shared by the worker
// and the polls, and either may outlive the other; the worker writes it
// once and then publishes its end with a release store, and the main
// thread reads it only after seeing that end with an acquire load, which
// makes the write visible. Nothing else is shared, so no lock is needed.
//
// Failure: whatever `work` throws becomes the outcome (as an
// std::exception_ptr); it is neither rethrown nor reported elsewhere. A
// thread that cannot be started is a failed work: its std::system_error
// is delivered the same way. An exception out of `tick` goes to the
// toolkit's background-error handler (tk::report_background_error) and
// polling goes on; one out of `done` goes there too, as a failed timer.
#ifndef QV_HELPERS_TASKS_TASK_RUNNER_H_
#define QV_HELPERS_TASKS_TASK_RUNNER_H_

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "toolkit/widget.h"

namespace helpers {

// Milliseconds between two polls of one call, unless the call says.
inline constexpr int POLL_MS = 120;

// When the main thread looks for a call's outcome: `first_ms` after the
// call, then every `every_ms`, at most `limit` times (0: until the worker
// ends).
struct Polling {
  int first_ms = POLL_MS;
  int every_ms = POLL_MS;
  int limit = 0;
};

// What `done` receives: index 0 holds the work's value (std::monostate
// for a work without a value), index 1 the error that ended the work.
// Tell them apart by index(): a work may itself return an exception_ptr.
template <class T>
using Outcome = std::variant<T, std::exception_ptr>;

// The value type of a work callable: its result, or std::monostate when
// it returns nothing.
template <class Work>
using work_value_t =
    std::conditional_t<std::is_void_v<std::invoke_result_t<Work&>>,
                       std::monostate, std::invoke_result_t<Work&>>;

namespace detail {

// Schedules the polls of one call on the main thread. `ended` is the
// worker's end flag (it keeps the holder alive); `deliver` hands the
// holder's content to done. Throws std::logic_error off the main thread.
void start_polls(const tk::Widget& anchor,
                 std::shared_ptr<const std::atomic<bool>> ended,
                 std::function<void()> deliver, std::function<void()> tick,
                 Polling polling);

// Starts `body` on a new detached thread. Throws std::system_error when
// no thread can be made.
void start_daemon(std::function<void()> body);

}  // namespace detail

template <class Work, class Done>
void run_bg(const tk::Widget& widget, Work work, Done done,
            std::function<void()> tick = {}, Polling polling = {}) {
  using T = work_value_t<Work>;
  struct Holder {
    std::optional<Outcome<T>> outcome;  // written once, by the worker
    std::atomic<bool> ended{false};     // set (release) after the write
  };
  auto holder = std::make_shared<Holder>();

  // The first poll is scheduled before the worker exists: it cannot run
  // before the event loop does, and a call off the main thread fails here
  // without leaving a thread behind.
  detail::start_polls(
      widget, std::shared_ptr<const std::atomic<bool>>(holder, &holder->ended),
      [holder, done = std::move(done)]() mutable {
        done(std::move(*holder->outcome));
      },
      std::move(tick), polling);

  auto run = [holder, work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
        work();
        holder->outcome.emplace(std::in_place_index<0>);
      } else {
        holder->outcome.emplace(std::in_place_index<0>, work());
      }
    } catch (...) {
      holder->outcome.emplace(std::in_place_index<1>, std::current_exception());
    }
    holder->ended.store(true, std::memory_order_release);
  };
  try {
    detail::start_daemon(std::move(run));
  } catch (...) {
    // No worker will ever write the holder: this thread does, before the
    // first poll can look at it.
    holder->outcome.emplace(std::in_place_index<1>, std::current_exception());
    holder->ended.store(true, std::memory_order_release);
  }
}

}  // namespace helpers

#endif  // QV_HELPERS_TASKS_TASK_RUNNER_H_
