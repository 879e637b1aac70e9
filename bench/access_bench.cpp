// What the accessibility tree costs a keystroke in a note of 2,000
// characters (argument listener: 0 nobody listens, the floor; 1 a
// listener is attached and hears the text and caret of every key, as an
// adapter would). Each key is typed and taken away again with BackSpace,
// through Tk's events, and the event loop is run after it on both sides,
// so the tree's look at the focused note once Tk is idle is counted.
// Counter cpu_us: this process's processor time per key.
#include <benchmark/benchmark.h>

#include <ctime>

#include "note_box.h"
#include "toolkit/access/tree.h"
#include "toolkit/edit/field.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace {

double cpu_now() {
  timespec t;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Counting : tk::access::Listener {
  long events = 0;
  void on_access_event(const tk::access::Event& e) override {
    // What an adapter reads to announce a change.
    tk::access::TextState st;
    e.node->text_state(st);
    events += static_cast<long>(st.text.size() > 0);
  }
};

[[gnu::noinline]] void timed_key(const tk::Text& text, const char* key) {
  text.event_generate("<KeyPress>", {{"keysym", key}});
  text.event_generate("<KeyRelease>", {{"keysym", key}});
  tk::update();
}

void BM_KeyWithAccessListener(benchmark::State& state) {
  const bool listen = state.range(0) == 1;
  auto [root, text] = qvbench::fresh_note_box();
  std::string content;
  while (content.size() < 2000 * 2) content += "موعد الطبيب الساعة 3 مع Ali. ";
  auto field = tk::edit::attach(text);
  field->set_text(content);
  while (field->layout_pending()) tk::update();
  tk::call({"focus", "-force", text});
  for (int i = 0; i < 5; ++i) tk::update();
  field->move_caret(1000);
  Counting heard;
  // Heard as often as it changes: the coalescing would hide the work.
  tk::access::set_coalesce_interval(0);
  if (listen) tk::access::add_listener(&heard);
  tk::update();
  bool typed = false;
  double cpu = 0;
  for (auto _ : state) {
    const char* key = typed ? "BackSpace" : "x";
    typed = !typed;
    const double c0 = cpu_now();
    timed_key(text, key);
    cpu += cpu_now() - c0;
  }
  if (listen) tk::access::remove_listener(&heard);
  tk::access::set_coalesce_interval(500);
  state.counters["cpu_us"] =
      cpu / static_cast<double>(state.iterations()) * 1e6;
  state.counters["events_per_key"] = static_cast<double>(heard.events) /
                                     static_cast<double>(state.iterations());
  if (listen && heard.events == 0) state.SkipWithError("nothing was heard");
  root.destroy();
}
BENCHMARK(BM_KeyWithAccessListener)
    ->ArgName("listener")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
