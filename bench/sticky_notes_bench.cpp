// StickyNotes speed as a user feels it, each figure beside a floor
// measured in the same run:
// - one keystroke: the note window's whole handling of a key through
//   real Tk (the editing layer, store, save with its flushes, list
//   refresh, redraw) at 10 to 50,000 notes, beside a durable write of the
//   same bytes alone, and that write plus a bare Tk list changing the
//   same row;
// - one letter typed in the middle of a 2,000-character mixed note by the
//   editing layer, beside Tk's own text widget taking the same key;
// - resident memory over 100,000 keys typed into a note as the X server
//   delivers them, the note emptied every 10,000;
// - start to first paint, and memory after start, of the StickyNotes
//   program with 100 to 50,000 notes, beside a C floor building the same
//   page (bench/sticky_floor.c) and plain wish (bench/sticky_page.tcl);
// - the file text of a key from the kept pieces, and the data-file writer
//   beside nlohmann's serializer driven two ways.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "helpers/json/json_writer.h"
#include "helpers/store/json_store.h"
#include "helpers/store/kept_array.h"
#include "note_box.h"
#include "platform/platform.h"
#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"
#include "tools_daily/sticky_notes.h"
// Last: it brings Xlib's macros.
#include "support/x_keymap.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::StickyNotes;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// This process's processor time: what a loaded machine inflates least.
double cpu_seconds() {
  timespec t;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A note of about 300 bytes: Arabic words, a Latin word, an emoji, lines.
std::string note_text(int i) {
  std::string line =
      "ملاحظة رقم " + std::to_string(i) + " عن شغل النهارده 📌 meeting at 10";
  std::string text;
  while (text.size() < 300) text += line + "\n";
  return text;
}

Json make_notes(int count) {
  Json notes = Json::array();
  for (int i = 0; i < count; ++i) {
    Json n = Json::object();
    n["id"] = "n" + std::to_string(i);
    n["text"] = note_text(i);
    n["color"] = std::string(StickyNotes::COLORS[i % 5]);
    n["geo"] = "260x220+40+40";
    notes.push_back(std::move(n));
  }
  return notes;
}

const fs::path& bench_dir() {
  static fs::path dir = [] {
    auto d =
        fs::temp_directory_path() / ("qv-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Where the notes of a keystroke benchmark live: the temporary folder's
// disk, or memory (tmpfs), where a flush costs nothing and what is left
// is the program's own work.
fs::path data_base(bool in_memory) {
  fs::path d = in_memory ? fs::path("/dev/shm") /
                               ("qv-bench-" + std::to_string(::getpid()))
                         : bench_dir() / "appdata";
  fs::create_directories(d);
  platform::set_env("APPDATA", d.string());
  return d;
}

// The tool's page with `count` notes, note n0 open with the keyboard
// focus, and a bare list of the same rows in a window of its own.
struct Page {
  tk::Widget root;
  std::unique_ptr<StickyNotes> tool;
  tk::Text text;
  std::string bare = ".bare.lb";

  explicit Page(int count) {
    if (auto r = tk::widget_for_path(".")) r->destroy();
    root = tk::create_root({"QvBench"});
    helpers::save_json(StickyNotes::FILE, make_notes(count));
    tool = std::make_unique<StickyNotes>();
    tool->build(root);
    tool->open("n0");
    text = tool->wins.at("n0").text;
    text.mark_set("insert", "1.0");
    tk::call({"toplevel", ".bare"});
    tk::call({"listbox", bare, "-font", "{Segoe UI} 11", "-justify", "right",
              "-height", 14, "-activestyle", "none"});
    tk::call({"pack", bare, "-fill", "both", "-expand", 1});
    std::vector<tk::Value> insert{bare, "insert", "end"};
    for (const Json& n : tool->notes)
      insert.emplace_back(StickyNotes::row_text(n["text"].get<std::string>()));
    tk::call(insert);
    for (int i = 0; i < count; ++i) {
      tk::call({bare, "itemconfigure", i, "-background",
                tool->notes[static_cast<std::size_t>(i)]["color"]
                    .get<std::string>()});
    }
    tk::call({"focus", "-force", text});
    for (int i = 0; i < 5; ++i) tk::update();
  }
  ~Page() { root.destroy(); }
};

void BM_Keystroke(benchmark::State& state) {
  const fs::path base = data_base(state.range(1) == 1);
  Page page(static_cast<int>(state.range(0)));
  const fs::path floor_file = base / "floor.json";
  const fs::path floor_tmp = base / "floor.json.tmp";
  double handler = 0, floor = 0, handler_cpu = 0, floor_cpu = 0;
  double write_floor = 0;
  bool typed = false;
  for (auto _ : state) {
    // The whole key: the editing layer's change (a letter typed, or taken
    // away again) stores the note at once; the release after it finds
    // nothing left to store.
    std::string key = typed ? "BackSpace" : "x";
    typed = !typed;
    double c0 = cpu_seconds();
    auto t0 = Clock::now();
    page.text.event_generate("<KeyPress>", {{"keysym", key}});
    page.text.event_generate("<KeyRelease>", {{"keysym", key}});
    tk::call({"update", "idletasks"});
    auto t1 = Clock::now();
    handler_cpu += cpu_seconds() - c0;

    // The floor: the least any program must do for the same change.
    const Json& first = page.tool->notes[0];
    std::string bytes = helpers::dump_json(page.tool->notes);
    std::string row = StickyNotes::row_text(first["text"].get<std::string>());
    double c2 = cpu_seconds();
    auto t2 = Clock::now();
    tk::call({page.bare, "delete", 0});
    tk::call({page.bare, "insert", 0, row});
    tk::call({page.bare, "itemconfigure", 0, "-background",
              first["color"].get<std::string>()});
    tk::call({"update", "idletasks"});
    auto tw = Clock::now();
    platform::atomic_write(floor_file, floor_tmp, bytes);
    auto t3 = Clock::now();
    floor_cpu += cpu_seconds() - c2;
    write_floor += seconds(t3 - tw);

    state.SetIterationTime(seconds(t1 - t0));
    handler += seconds(t1 - t0);
    floor += seconds(t3 - t2);
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["x_floor"] = handler / floor;
  state.counters["cpu_ms"] = handler_cpu / n * 1e3;
  state.counters["floor_cpu_ms"] = floor_cpu / n * 1e3;
  // The write alone: the same bytes with the same flushes.
  state.counters["write_floor_ms"] = write_floor / n * 1e3;
  state.counters["x_write_floor"] = handler / write_floor;
  if (state.range(1) == 1) fs::remove_all(base);
}
BENCHMARK(BM_Keystroke)
    ->ArgNames({"notes", "in_memory"})
    ->ArgsProduct({{10, 100, 1000, 10000, 50000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- One letter typed into a long mixed note ----

// Arabic words with Latin ones, digits and a time, as our users write.
std::string mixed_note(std::size_t chars) {
  const std::string words =
      "اجتماع مع Ahmed الساعة 3:30 بكرة عن الميزانية 100% تمام يا Ali ";
  std::u32string all;
  const std::u32string w = platform::utf8_decode(words);
  while (all.size() < chars) all += w;
  all.resize(chars);
  // Paragraphs of a few hundred characters, as notes have.
  for (std::size_t i = 300; i < all.size(); i += 300) all[i] = U'\n';
  return platform::utf8_encode(all);
}

// Types "x" into the middle of the note and takes it away again, through
// Tk's key events, each followed by `update idletasks`. Argument 1: the
// editing layer; 0: Tk's own text widget, for the floor.
void BM_TypeInMiddle(benchmark::State& state) {
  auto [root, text] = qvbench::fresh_note_box();
  const std::string note = mixed_note(2000);
  text.insert("1.0", note);
  for (int i = 0; i < 5; ++i) tk::update();
  const bool layer = state.range(0) == 1;
  if (layer) {
    auto field = tk::edit::attach(text);
    for (int i = 0; i < 5; ++i) tk::update();
    field->move_caret(1000);  // the middle
  } else {
    text.mark_set("insert", "1.0 + 1000 chars");
  }
  tk::call({"focus", "-force", text});
  tk::update();
  bool typed = false;
  for (auto _ : state) {
    const char* key = typed ? "BackSpace" : "x";
    typed = !typed;
    text.event_generate("<KeyPress>", {{"keysym", key}});
    tk::call({"update", "idletasks"});
  }
  root.destroy();
}
BENCHMARK(BM_TypeInMiddle)
    ->ArgName("layer")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// ---- Memory over many keystrokes ----

// A field of /proc/<pid>/smaps_rollup in KiB ("Rss", "Anonymous"), or -1.
long smaps_field(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field + ":")) {
      return std::stol(line.substr(field.size() + 1));
    }
  }
  return -1;
}

// Arabic letters as keys: Xvfb's keymap has none.
const std::vector<std::string> kArabicLetters = {
    "U0627", "U0628", "U0629", "U062A", "U062C", "U0631",
    "U0633", "U0639", "U0643", "U0644", "U0645", "U064A"};

// What users type into a note: Arabic words with a Latin name, digits
// and a time between them, spaces and line breaks, a slip taken back.
std::vector<std::string> typed_keys(std::size_t count) {
  const std::vector<std::vector<std::string>> words = {
      {"U0627", "U062C", "U062A", "U0645", "U0627", "U0639"},
      {"U0645", "U0639"},
      {"A", "h", "m", "e", "d"},
      {"U0627", "U0644", "U0633", "U0627", "U0639", "U0629"},
      {"3", "colon", "3", "0"},
      {"U0628", "U0643", "U0631", "U0629"},
      {"1", "0", "0", "percent"},
      {"U062A", "U0645", "U0627", "U0645", "BackSpace", "U0645"},
      {"U064A", "U0627"},
      {"A", "l", "i", "Return"}};
  std::vector<std::string> keys;
  for (std::size_t w = 0; keys.size() < count; ++w) {
    for (const std::string& k : words[w % words.size()]) keys.push_back(k);
    keys.push_back("space");
  }
  keys.resize(count);
  return keys;
}

// The note's text once `keys` are typed into an empty one, as it is
// stored (line breaks at the end dropped).
std::string text_after(const std::vector<std::string>& keys) {
  static const std::map<std::string, char32_t> named = {
      {"space", U' '}, {"colon", U':'}, {"percent", U'%'}, {"Return", U'\n'}};
  std::u32string text;
  for (const std::string& k : keys) {
    if (k == "BackSpace") {
      if (!text.empty()) text.pop_back();
    } else if (auto it = named.find(k); it != named.end()) {
      text.push_back(it->second);
    } else if (k.size() > 1 && k[0] == 'U') {
      text.push_back(
          static_cast<char32_t>(std::stoul(k.substr(1), nullptr, 16)));
    } else {
      text.push_back(static_cast<char32_t>(k[0]));
    }
  }
  while (!text.empty() && text.back() == U'\n') text.pop_back();
  return platform::utf8_encode(text);
}

// 100,000 keys into note n0 of the page, from the X server (xdotool's
// XTEST), handled as they come; every 10,000 the note is emptied
// (Control+A, BackSpace), once the stored note is checked to hold every
// key typed since it was last emptied. The figure: resident memory gained per
// 10,000 keys once the first 20,000 have warmed the caches; the counters
// rss_<n>k_MiB give the memory after each 10,000.
void BM_KeystrokeMemory(benchmark::State& state) {
  const fs::path base = data_base(true);
  Page page(1);
  // Keys let go, but for the Shift and Control that xdotool adds.
  std::size_t released = 0;
  page.text.bind(
      "<KeyRelease>",
      [&](tk::Event& e) {
        if (!e.keysym.starts_with("Shift") && !e.keysym.starts_with("Control"))
          ++released;
      },
      /*add=*/true);
  for (auto _ : state) {
    if (tk::call({"auto_execok", "xdotool"}).empty()) {
      state.SkipWithError("needs xdotool");
      break;
    }
    qvtest::ExtraKeys keys(kArabicLetters);
    if (!keys.ready()) {
      state.SkipWithError("no empty keycodes for the Arabic letters");
      break;
    }
    const std::vector<std::string> round = typed_keys(10000);
    const std::string expected = text_after(round);
    auto empty_note = [&] {
      const std::size_t until = released + 2;  // "a" and BackSpace
      tk::call(
          {"exec", "xdotool", "key", "--delay", "0", "ctrl+a", "BackSpace"});
      while (released < until) tk::update();
    };
    empty_note();  // the page's note had text of its own
    std::vector<long> rss;
    bool lost = false;
    for (int r = 0; r < 10 && !lost; ++r) {
      for (std::size_t from = 0; from < round.size(); from += 200) {
        const std::size_t to = std::min(round.size(), from + 200);
        std::vector<tk::Value> argv{"exec", "xdotool", "key", "--delay", "0"};
        for (std::size_t i = from; i < to; ++i) argv.emplace_back(round[i]);
        const std::size_t until = released + (to - from);
        tk::call(argv);
        while (released < until) tk::update();
      }
      lost = page.tool->notes[0]["text"].get<std::string>() != expected;
      empty_note();
      lost = lost || page.tool->notes[0]["text"].get<std::string>() != "";
      rss.push_back(smaps_field(::getpid(), "Rss"));
    }
    if (lost) {
      state.SkipWithError("the stored note is not what was typed");
      break;
    }
    for (std::size_t r = 0; r < rss.size(); ++r) {
      state.counters["rss_" + std::to_string((r + 1) * 10) + "k_MiB"] =
          static_cast<double>(rss[r]) / 1024;
    }
    state.counters["MiB_per_10k_keys"] =
        static_cast<double>(rss.back() - rss[1]) / 1024 /
        static_cast<double>(rss.size() - 2);
  }
  fs::remove_all(base);
}
BENCHMARK(BM_KeystrokeMemory)->Iterations(1)->Unit(benchmark::kSecond);

// ---- Start to first paint, and memory after start ----

// A copy of Tk's script library whose tk.tcl, when QV_FIRST_PAINT is
// set, reports the first time the main window is drawn: it finishes what
// is pending, prints "painted <microseconds>", then waits for its input
// to close. Both programs load Tk's library the same way, so both carry
// the same hook.
const fs::path& hooked_tk_library() {
  static fs::path lib = [] {
    tk::Widget root = tk::create_root({"QvBench"});
    fs::path from = tk::call({"set", "tk_library"});
    root.destroy();
    fs::path to = bench_dir() / "tk";
    fs::copy(from, to, fs::copy_options::recursive);
    std::ofstream(to / "tk.tcl", std::ios::app) << R"(
if {[info exists ::env(QV_FIRST_PAINT)]} {
  bind . <Expose> {+
    if {![info exists ::qv_painted]} {
      set ::qv_painted 1
      update
      puts "painted [clock microseconds]"
      flush stdout
      gets stdin
      exit 0
    }
  }
}
)";
    return to;
  }();
  return lib;
}

struct Started {
  double seconds;  // from spawn to the end of the first paint
  long rss_kib;
  long anon_kib;
  long libraries;  // distinct shared objects mapped at that moment
};

// Each library shows up in several mappings (code, data, read-only):
// counted once by its file. Tk's own loadable .so counts like any other.
long shared_libraries(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  std::string line;
  while (std::getline(in, line)) {
    auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    std::string name = fs::path(path).filename().string();
    if (name.ends_with(".so") || name.find(".so.") != std::string::npos)
      files.insert(path);
  }
  return static_cast<long>(files.size());
}

Started start_and_paint(const std::vector<std::string>& argv,
                        const fs::path& appdata) {
  int to_child[2], from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<std::string> env = {"QV_FIRST_PAINT=1",
                                  "TK_LIBRARY=" + hooked_tk_library().string(),
                                  "APPDATA=" + appdata.string()};
  for (char** e = environ; *e; ++e) {
    if (!std::strncmp(*e, "TK_LIBRARY=", 11) ||
        !std::strncmp(*e, "APPDATA=", 8))
      continue;
    env.emplace_back(*e);
  }
  std::vector<char*> cargv, cenv;
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  for (const auto& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
  cenv.push_back(nullptr);

  auto started = std::chrono::system_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(),
                   cenv.data()) != 0) {
    std::abort();
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ::close(from_child[1]);
  std::string line;
  char c;
  while (::read(from_child[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  long long painted_us = std::stoll(line.substr(line.find(' ') + 1));
  long long started_us = std::chrono::duration_cast<std::chrono::microseconds>(
                             started.time_since_epoch())
                             .count();
  Started s{static_cast<double>(painted_us - started_us) / 1e6,
            smaps_field(pid, "Rss"), smaps_field(pid, "Anonymous"),
            shared_libraries(pid)};
  ::close(to_child[1]);
  int status;
  ::waitpid(pid, &status, 0);
  ::close(from_child[0]);
  return s;
}

// Both pages' inputs: the program's notes.json, and the plain page's rows
// as the program shows them (first lines on the dark tints).
void write_start_inputs(const fs::path& dir, int count) {
  fs::create_directories(dir / "appdata" / "Velmora" / "data");
  Json notes = make_notes(count);
  std::ofstream(dir / "appdata" / "Velmora" / "data" / "notes.json",
                std::ios::binary)
      << helpers::dump_json(notes);
  static const std::map<std::string, std::string> tint = {
      {"#fef08a", "#2A2410"},
      {"#bbf7d0", "#13261A"},
      {"#bfdbfe", "#172036"},
      {"#fecaca", "#2B1517"},
      {"#e9d5ff", "#231A33"}};
  std::ofstream rows(dir / "rows.tcl", std::ios::binary);
  for (const Json& n : notes) {
    std::string text = StickyNotes::row_text(n["text"].get<std::string>());
    rows << "{{" << text << "} " << tint.at(n["color"]) << "}\n";
  }
}

// Each iteration starts StickyNotes, the C floor (bench/sticky_floor.c)
// and the plain wish page one after the other, each in turn going first,
// so all meet the same load; the iteration's time is StickyNotes', the
// others' figures are counters beside it (floor_*, plain_*), and x_floor
// and x_plain are the ratios of the mean times (x_floor_anon of the
// private memory).
void BM_StartToFirstPaint(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path dir = bench_dir() / ("start-" + std::to_string(count));
  write_start_inputs(dir, count);
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path logo = bin / "brand" / "logo_34.png";
  const std::vector<std::vector<std::string>> programs = {
      {(bin / "StickyNotes").string()},
      {(bin / "qv_sticky_floor").string(), logo.string(),
       (dir / "appdata" / "Velmora" / "data" / "notes.json").string()},
      {"wish", QV_BENCH_DIR "/sticky_page.tcl", logo.string(),
       (dir / "rows.tcl").string()}};
  struct Sums {
    double seconds = 0, rss = 0, anon = 0, libraries = 0;
    void add(const Started& s) {
      seconds += s.seconds;
      rss += static_cast<double>(s.rss_kib);
      anon += static_cast<double>(s.anon_kib);
      libraries += static_cast<double>(s.libraries);
    }
  };
  Sums sums[3];
  std::size_t first = 0;
  for (auto _ : state) {
    double ours = 0;
    for (std::size_t k = 0; k < programs.size(); ++k) {
      std::size_t which = (first + k) % programs.size();
      Started s = start_and_paint(programs[which], dir / "appdata");
      sums[which].add(s);
      if (which == 0) ours = s.seconds;
    }
    first = (first + 1) % programs.size();
    state.SetIterationTime(ours);
  }
  auto n = static_cast<double>(state.iterations());
  const Sums &ours = sums[0], &floor = sums[1], &plain = sums[2];
  state.counters["floor_ms"] = floor.seconds / n * 1e3;
  state.counters["x_floor"] = ours.seconds / floor.seconds;
  state.counters["plain_ms"] = plain.seconds / n * 1e3;
  state.counters["x_plain"] = ours.seconds / plain.seconds;
  state.counters["rss_MiB"] = ours.rss / n / 1024;
  state.counters["floor_rss_MiB"] = floor.rss / n / 1024;
  state.counters["anon_MiB"] = ours.anon / n / 1024;
  state.counters["floor_anon_MiB"] = floor.anon / n / 1024;
  state.counters["x_floor_anon"] = ours.anon / floor.anon;
  state.counters["plain_anon_MiB"] = plain.anon / n / 1024;
  state.counters["libraries"] = ours.libraries / n;
  state.counters["floor_libraries"] = floor.libraries / n;
}
BENCHMARK(BM_StartToFirstPaint)
    ->ArgName("notes")
    ->Arg(100)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(12)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- The data-file writer ----

// nlohmann's serializer writing straight into one buffer, its line feeds
// (only ever line separators: inside strings they are escaped) turned
// into CR LF on the way: the other way to one pass.
class CrLfBuffer : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit CrLfBuffer(std::string& out) : out_(out) {}
  void write_character(char c) override {
    if (c == '\n') out_.push_back('\r');
    out_.push_back(c);
  }
  void write_characters(const char* s, std::size_t n) override {
    while (n > 0) {
      const void* lf = std::memchr(s, '\n', n);
      std::size_t run =
          lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - s) : n;
      out_.append(s, run);
      if (!lf) return;
      out_.append("\r\n");
      s += run + 1;
      n -= run + 1;
    }
  }

 private:
  std::string& out_;
};

void BM_WriteOwn(benchmark::State& state) {
  Json notes = make_notes(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    out.clear();
    helpers::write_json(notes, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(out.size()));
}

void BM_WriteNlohmannOnePass(benchmark::State& state) {
  Json notes = make_notes(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    out.clear();
    nlohmann::detail::serializer<Json> s(std::make_shared<CrLfBuffer>(out), ' ',
                                         Json::error_handler_t::replace);
    s.dump(notes, true, false, 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(out.size()));
}

// The former writer: nlohmann's text, then a second pass for CR LF.
void BM_WriteNlohmannTwoPasses(benchmark::State& state) {
  Json notes = make_notes(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    std::string lines =
        notes.dump(1, ' ', false, Json::error_handler_t::replace);
    std::string out;
    out.reserve(lines.size() + lines.size() / 8);
    for (char c : lines) {
      if (c == '\n') out.push_back('\r');
      out.push_back(c);
    }
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(size));
}

// A keystroke's file text from the kept pieces (one note made again, the
// others compared with their pieces, the pieces put together) beside our
// writer making the whole text.
void BM_KeptText(benchmark::State& state) {
  Json notes = make_notes(static_cast<int>(state.range(0)));
  helpers::KeptArray kept;
  kept.sync(notes);
  std::string out;
  bool typed = false;
  double sync_cpu = 0, text_cpu = 0;
  for (auto _ : state) {
    std::string& t = notes[notes.size() / 2]["text"].get_ref<std::string&>();
    if (typed) {
      t.pop_back();
    } else {
      t.push_back('x');
    }
    typed = !typed;
    double c0 = cpu_seconds();
    kept.sync(notes);
    double c1 = cpu_seconds();
    kept.text(out);
    double c2 = cpu_seconds();
    sync_cpu += c1 - c0;
    text_cpu += c2 - c1;
    benchmark::DoNotOptimize(out.data());
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["sync_ms"] = sync_cpu / n * 1e3;
  state.counters["join_ms"] = text_cpu / n * 1e3;
  state.counters["kept_MiB"] = static_cast<double>(kept.bytes()) / 1048576;
}
BENCHMARK(BM_KeptText)
    ->ArgName("notes")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WriteOwn)
    ->ArgName("notes")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNlohmannOnePass)
    ->ArgName("notes")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNlohmannTwoPasses)
    ->ArgName("notes")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(bench_dir(), ec);
  return 0;
}
