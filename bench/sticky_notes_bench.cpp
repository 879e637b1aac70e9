// One keystroke in a note window: store() writes the whole notes.json
// through the temporary file (with its flush to disk) and rebuilds the
// list. Measured with 10 to 10,000 notes of about 200 characters, and
// split into its two halves to see which one dominates.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "helpers/json_store.h"
#include "platform/platform.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"
#include "tools_daily/sticky_notes.h"

namespace {

using tools_daily::StickyNotes;

// A 200-character note: Arabic words, a Latin word, an emoji, two lines.
std::string note_text(int i) {
  std::string line =
      "ملاحظة رقم " + std::to_string(i) + " عن شغل النهارده 📌 meeting at 10";
  std::string text;
  while (text.size() < 300) text += line + "\n";
  return text;
}

struct Fixture {
  tk::Widget root;
  std::unique_ptr<StickyNotes> tool;
  std::string id;

  explicit Fixture(int count) {
    static std::filesystem::path dir = [] {
      auto d = std::filesystem::temp_directory_path() / "qv-bench-appdata";
      std::filesystem::create_directories(d);
      platform::set_env("APPDATA", d.string());
      return d;
    }();
    if (auto r = tk::widget_for_path(".")) r->destroy();
    root = tk::create_root({"QvBench"});
    helpers::Json notes = helpers::Json::array();
    for (int i = 0; i < count; ++i) {
      helpers::Json n = helpers::Json::object();
      n["id"] = "n" + std::to_string(i);
      n["text"] = note_text(i);
      n["color"] = std::string(StickyNotes::COLORS[i % 5]);
      n["geo"] = "260x220+40+40";
      notes.push_back(std::move(n));
    }
    helpers::save_json(StickyNotes::FILE, notes);
    tool = std::make_unique<StickyNotes>();
    tool->build(root);
    id = "n0";
    tool->open(id);
    tk::update();
  }
  ~Fixture() { root.destroy(); }
};

void BM_StoreOneKeystroke(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.tool->store(f.id);
  state.SetLabel(std::to_string(f.tool->lb.size()) + " rows");
}

void BM_SaveOnly(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) helpers::save_json(StickyNotes::FILE, f.tool->notes);
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations()) *
      static_cast<int64_t>(helpers::dump_json(f.tool->notes).size()));
}

void BM_RefreshOnly(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.tool->refresh();
}

void BM_DumpOnly(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(helpers::dump_json(f.tool->notes));
}

BENCHMARK(BM_StoreOneKeystroke)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnly)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOnly)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpOnly)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
