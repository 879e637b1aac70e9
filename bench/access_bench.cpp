// What the accessibility tree costs a keystroke in a note of 2,000
// characters (argument listener: 0 nobody listens, the floor; 1 a
// listener is attached and hears the text and caret of every key, as an
// adapter would). Each key is typed and taken away again with BackSpace,
// through Tk's events, and the event loop is run after it on both sides,
// so the tree's look at the focused note once Tk is idle is counted.
// Counter cpu_us: this process's processor time per key.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "note_box.h"
#include "toolkit/access/adapter_host.h"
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

// A note of about 2,000 mixed characters with the keyboard focus, laid
// out, the caret in its middle.
qvbench::NoteBox focused_mixed_note() {
  qvbench::NoteBox box = qvbench::fresh_note_box();
  std::string content;
  while (content.size() < 2000 * 2) content += "موعد الطبيب الساعة 3 مع Ali. ";
  auto field = tk::edit::attach(box.text);
  field->set_text(content);
  while (field->layout_pending()) tk::update();
  tk::call({"focus", "-force", box.text});
  for (int i = 0; i < 5; ++i) tk::update();
  field->move_caret(1000);
  return box;
}

[[gnu::noinline]] void timed_key(const tk::Text& text, const char* key) {
  text.event_generate("<KeyPress>", {{"keysym", key}});
  text.event_generate("<KeyRelease>", {{"keysym", key}});
  tk::update();
}

void BM_KeyWithAccessListener(benchmark::State& state) {
  const bool listen = state.range(0) == 1;
  auto [root, text] = focused_mixed_note();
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

// A screen reader's client attached through the real stack: a private
// session bus, the AT-SPI bus it starts, the program's ATK adapter and a
// pyatspi client (reader_client.py) that reads the caret's line on every
// text and caret event, as Orca does.
class ReaderSession {
 public:
  ~ReaderSession() { stop(); }

  // Before the root goes: the adapter's pump is a timer of the root's
  // interpreter.
  void stop() {
    tk::access::stop_adapter();
    if (client_ > 0) {
      kill(client_, SIGTERM);
      waitpid(client_, nullptr, 0);
    }
    client_ = -1;
    if (out_ >= 0) close(out_);
    out_ = -1;
    if (bus_ > 0) kill(bus_, SIGTERM);
    bus_ = -1;
    if (!started_) return;
    started_ = false;
    if (had_bus_) {
      setenv("DBUS_SESSION_BUS_ADDRESS", saved_.c_str(), 1);
    } else {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }

  // Empty when the reader listens, else why not.
  std::string start() {
    started_ = true;
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
      had_bus_ = true;
      saved_ = a;
    }
    FILE* daemon = popen(
        "dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!daemon) return "no dbus-daemon";
    char address[512] = {}, pid[32] = {};
    bool read = std::fgets(address, sizeof address, daemon) &&
                std::fgets(pid, sizeof pid, daemon);
    pclose(daemon);
    if (!read) return "dbus-daemon did not start";
    std::string a = address;
    a.erase(a.find_last_not_of('\n') + 1);
    bus_ = std::atoi(pid);
    setenv("DBUS_SESSION_BUS_ADDRESS", a.c_str(), 1);
    if (std::system("gdbus call --session --dest org.a11y.Bus --object-path "
                    "/org/a11y/bus --method "
                    "org.freedesktop.DBus.Properties.Set org.a11y.Status "
                    "IsEnabled '<true>' >/dev/null") != 0) {
      return "no AT-SPI bus (at-spi2-core)";
    }
    if (auto started = tk::access::start_adapter("QvBench"); !started) {
      return started.error().reason;
    }
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string script = QV_BENCH_DIR "/reader_client.py";
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), script.data(),
                    nullptr};
    if (posix_spawn(&client_, argv[0], &fa, nullptr, argv, environ) != 0) {
      client_ = -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out_ = fds[0];
    if (client_ <= 0) return "no python3";
    // "ready", while the adapter answers the client's first questions.
    fcntl(out_, F_SETFL, O_NONBLOCK);
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got.find("ready") == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
      tk::access::pump_adapter();
      tk::update();
      got += drain_text();
    }
    if (got.find("ready") == std::string::npos) return "no pyatspi client";
    // Its listeners reach the adapter's bridge.
    for (int i = 0; i < 50; ++i) {
      tk::access::pump_adapter();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
  }

  // The events the client has read since the last call.
  long drain() {
    long n = 0;
    for (char c : drain_text()) n += c == '.';
    return n;
  }

 private:
  std::string drain_text() {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out_, buf, sizeof buf)) > 0) s.append(buf, n);
    return s;
  }

  pid_t bus_ = -1, client_ = -1;
  int out_ = -1;
  bool had_bus_ = false, started_ = false;
  std::string saved_;
};

// One key in the same 2,000-character note, with (argument reader 1) and
// without (0, the floor) a reader's client attached. Both sides run the
// same loop; with the reader, the adapter answers the client's questions
// about the key before the next one (its pump waits for them without
// using the processor). Counter cpu_us: this process's processor time
// per key, the reader's questions answered included.
void BM_KeyWithScreenReader(benchmark::State& state) {
  const bool reader = state.range(0) == 1;
  auto [root, text] = focused_mixed_note();
  tk::access::set_coalesce_interval(0);
  ReaderSession session;
  if (reader) {
    std::string why = session.start();
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      session.stop();
      tk::access::set_coalesce_interval(500);
      root.destroy();
      return;
    }
  }
  tk::update();
  bool typed = false;
  double cpu = 0;
  long heard = 0;
  for (auto _ : state) {
    const char* key = typed ? "BackSpace" : "x";
    typed = !typed;
    const double c0 = cpu_now();
    timed_key(text, key);
    tk::access::pump_adapter();
    cpu += cpu_now() - c0;
    if (reader) heard += session.drain();
  }
  tk::access::set_coalesce_interval(500);
  state.counters["cpu_us"] =
      cpu / static_cast<double>(state.iterations()) * 1e6;
  state.counters["read_per_key"] =
      static_cast<double>(heard) / static_cast<double>(state.iterations());
  if (reader && heard == 0) state.SkipWithError("the reader heard nothing");
  session.stop();
  root.destroy();
}
BENCHMARK(BM_KeyWithScreenReader)
    ->ArgName("reader")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
