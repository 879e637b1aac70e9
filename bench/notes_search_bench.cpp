// Search as the user types over the notes page, each figure beside a
// floor measured in the same run: one key typed into the search field
// (the field's variable changes, the list is filtered by Arabic search
// keys and updated, `update idletasks` draws it) at 1,000 and 10,000
// notes, beside a bare Tk list refilled with the rows that a plain byte
// search of the raw texts picks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"
#include "platform/platform.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"
#include "tools_daily/sticky_notes.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::StickyNotes;
using Clock = std::chrono::steady_clock;

// Notes of about 300 bytes, each with its own words, as a user's are.
Json search_notes(int count) {
  const char* words[] = {"ميعاد", "الدكتور", "شراء", "لبن",   "مدرسة",
                         "Ahmed", "meeting", "٣:٣٠", "الشغل", "إلى"};
  Json notes = Json::array();
  for (int i = 0; i < count; ++i) {
    std::string text = "ملاحظة " + std::to_string(i) + "\n";
    for (int k = 0; text.size() < 300; ++k) {
      text += words[(i * 7 + k * 3) % 10];
      text += (k % 6 == 5) ? "\n" : " ";
    }
    notes.push_back({{"id", "n" + std::to_string(i)},
                     {"text", text},
                     {"color", std::string(StickyNotes::COLORS[i % 5])},
                     {"geo", "260x220"}});
  }
  return notes;
}

void BM_SearchAsYouType(benchmark::State& state) {
  const fs::path base =
      fs::temp_directory_path() / ("qv-search-" + std::to_string(::getpid()));
  fs::create_directories(base);
  platform::set_env("APPDATA", base.string());
  if (auto r = tk::widget_for_path(".")) r->destroy();
  tk::Widget root = tk::create_root({"QvBench"});
  const int count = static_cast<int>(state.range(0));
  helpers::save_json(StickyNotes::FILE, search_notes(count));
  auto tool = std::make_unique<StickyNotes>();
  tool->build(root);
  const std::string bare = ".bare.lb";
  tk::call({"toplevel", ".bare"});
  tk::call({"listbox", bare, "-height", 14});
  tk::call({"pack", bare, "-fill", "both", "-expand", 1});
  for (int i = 0; i < 5; ++i) tk::update();

  // A user typing a word letter by letter, then taking it away again.
  const std::vector<std::string> typed = {"م",    "مد",  "مدر", "مدرس", "مدرسه",
                                          "مدرس", "مدر", "مد",  "م",    ""};
  std::size_t step = 0;
  double handler = 0, floor = 0;
  for (auto _ : state) {
    const std::string& query = typed[step++ % typed.size()];
    auto t0 = Clock::now();
    tool->search.set(query);
    tk::call({"update", "idletasks"});
    auto t1 = Clock::now();

    // The floor: a byte search of the raw texts and a refilled list.
    std::vector<tk::Value> insert{bare, "insert", "end"};
    for (const Json& n : tool->notes) {
      const std::string& text = n["text"].get_ref<const std::string&>();
      if (text.find(query) != std::string::npos) {
        insert.emplace_back(StickyNotes::row_text(text));
      }
    }
    tk::call({bare, "delete", 0, "end"});
    tk::call(insert);
    tk::call({"update", "idletasks"});
    auto t3 = Clock::now();

    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    handler += std::chrono::duration<double>(t1 - t0).count();
    floor += std::chrono::duration<double>(t3 - t1).count();
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["x_floor"] = handler / floor;
  tool.reset();
  root.destroy();
  std::error_code ec;
  fs::remove_all(base, ec);
}
BENCHMARK(BM_SearchAsYouType)
    ->ArgName("notes")
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
