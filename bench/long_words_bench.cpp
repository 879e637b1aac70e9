// Long words and long paragraphs in the editing layer, each figure beside
// a floor measured in the same run:
// - laying out one word of 50,000 Arabic letters (Tk's font measure),
//   and opening it in a text field, beside one FriBidi log2vis of the
//   same text and one Tk font measure of it;
// - one key typed at the end and in the middle of a paragraph of 100,000
//   and 1,000,000 characters, with and without spaces (and at a million
//   with brackets), beside Tk's own
//   text widget taking the same key in the same text.
#include <benchmark/benchmark.h>
#include <fribidi.h>

#include <chrono>
#include <string>

#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/edit/layout.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

const tk::Value kFont = tk::Value(std::vector<tk::Value>{"DejaVu Sans", 12});

// One word of Arabic letters that join (and a lam-alef now and then) (0),
// or Arabic words with Latin ones, digits and signs between spaces (1),
// with brackets too (2), which FriBidi pairs across the whole paragraph.
std::u32string long_text(std::size_t chars, int kind) {
  const char* words[] = {"بسمتلاكهيعنفق",
                         "اجتماع مع Ahmed الساعة 3:30 بكرة عن "
                         "الميزانية 100% تمام يا Ali ",
                         "اجتماع (مع Ahmed) الساعة 3:30 بكرة عن "
                         "الميزانية [100%] تمام يا Ali "};
  const std::u32string word = platform::utf8_decode(words[kind]);
  std::u32string all;
  while (all.size() < chars) all += word;
  all.resize(chars);
  return all;
}

// One log2vis of the whole text as a single line: levels, joining,
// shaping and reordering, the least a bidi display of it costs.
double log2vis_seconds(const std::u32string& text) {
  std::u32string out(text.size(), U'\0');
  FriBidiParType base = FRIBIDI_PAR_ON;
  auto t0 = Clock::now();
  fribidi_log2vis(reinterpret_cast<const FriBidiChar*>(text.data()),
                  static_cast<FriBidiStrIndex>(text.size()), &base,
                  reinterpret_cast<FriBidiChar*>(out.data()), nullptr, nullptr,
                  nullptr);
  return seconds(Clock::now() - t0);
}

int tk_measure(const std::u32string& shown) {
  return std::stoi(
      tk::call({"font", "measure", kFont, platform::utf8_encode(shown)}));
}

double tk_measure_seconds(const std::u32string& text) {
  const std::u32string shown = tk::bidi::visual(text);
  auto t0 = Clock::now();
  benchmark::DoNotOptimize(tk_measure(shown));
  return seconds(Clock::now() - t0);
}

tk::Widget fresh_root() {
  if (auto r = tk::widget_for_path(".")) r->destroy();
  return tk::create_root({"QvBench"});
}

tk::Text note_text(const tk::Widget& root) {
  auto text = tk::make<tk::Text>(
      root, "text",
      {{"width", 40}, {"height", 20}, {"wrap", "char"}, {"font", kFont}});
  text.pack({{"fill", "both"}, {"expand", true}});
  return text;
}

// layout_paragraph of the word at the width of a note (about 40 letters a
// line), each time with an empty width cache, as a field opening it.
void BM_LayoutLongWord(benchmark::State& state) {
  tk::Widget root = fresh_root();
  // A widget holding the font, so that Tk keeps it between measures.
  tk::Text holder = note_text(root);
  const std::u32string word =
      long_text(static_cast<std::size_t>(state.range(0)), 0);
  const int width =
      std::stoi(tk::call({"font", "measure", kFont, std::string(40, 'x')}));
  double log2vis = 0, measure = 0, lines = 0;
  for (auto _ : state) {
    tk::edit::WidthCache widths(tk_measure);
    auto layout = tk::edit::layout_paragraph(word, width, widths);
    lines = static_cast<double>(layout.lines.size());
    state.PauseTiming();
    log2vis += log2vis_seconds(word);
    measure += tk_measure_seconds(word);
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["log2vis_ms"] = log2vis / n * 1e3;
  state.counters["tk_measure_ms"] = measure / n * 1e3;
  state.counters["lines"] = lines;
  root.destroy();
}
BENCHMARK(BM_LayoutLongWord)
    ->ArgName("letters")
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// A text field opened on the word: the editing layer attached to a shown
// text widget holding it, then Tk's pending layout and drawing.
void BM_OpenLongWord(benchmark::State& state) {
  const std::u32string word =
      long_text(static_cast<std::size_t>(state.range(0)), 0);
  const std::string utf8 = platform::utf8_encode(word);
  double log2vis = 0, measure = 0, lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tk::Widget root = fresh_root();
    tk::Text text = note_text(root);
    text.insert("1.0", utf8);
    tk::update();
    state.ResumeTiming();
    auto field = tk::edit::attach(text);
    tk::update();
    state.PauseTiming();
    lines = static_cast<double>(field->shown_lines().size());
    log2vis += log2vis_seconds(word);
    measure += tk_measure_seconds(word);
    root.destroy();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["log2vis_ms"] = log2vis / n * 1e3;
  state.counters["tk_measure_ms"] = measure / n * 1e3;
  state.counters["lines"] = lines;
}
BENCHMARK(BM_OpenLongWord)
    ->ArgName("letters")
    ->Arg(50000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// "x" typed and taken away again in turn through Tk's key events, each
// followed by `update idletasks`, at the end (at 0) or in the middle (1)
// of one paragraph (`spaces`: 0 one word, 1 words, 2 words and brackets);
// the layer's text field, and the floor: Tk's own text
// widget (wrapping by character) with the same text taking the same keys,
// and one log2vis of the text.
void BM_KeyInLongParagraph(benchmark::State& state) {
  const auto chars = static_cast<std::size_t>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const bool middle = state.range(2) == 1;
  // Tk's own widget takes seconds a key in a million characters on one
  // line: there FriBidi's log2vis of the text is the only floor.
  const bool with_own = chars <= 100000;
  const std::u32string para = long_text(chars, kind);
  const std::string utf8 = platform::utf8_encode(para);
  const int at = middle ? static_cast<int>(chars / 2) : static_cast<int>(chars);
  tk::Widget root = fresh_root();
  tk::Text layer = note_text(root);
  tk::Text own = note_text(root);
  layer.insert("1.0", utf8);
  if (with_own) own.insert("1.0", utf8);
  tk::update();
  auto field = tk::edit::attach(layer);
  tk::update();
  field->move_caret(at);
  own.mark_set("insert", "1.0 + " + std::to_string(at) + " chars");
  own.call({"see", "insert"});
  tk::update();
  bool typed = false;
  double floor = 0;
  for (auto _ : state) {
    const char* key = typed ? "BackSpace" : "x";
    typed = !typed;
    auto t0 = Clock::now();
    tk::call({"focus", "-force", layer});
    layer.event_generate("<KeyPress>", {{"keysym", key}});
    tk::call({"update", "idletasks"});
    auto t1 = Clock::now();
    if (with_own) {
      tk::call({"focus", "-force", own});
      own.event_generate("<KeyPress>", {{"keysym", key}});
      tk::call({"update", "idletasks"});
    }
    auto t2 = Clock::now();
    state.SetIterationTime(seconds(t1 - t0));
    floor += seconds(t2 - t1);
  }
  const auto n = static_cast<double>(state.iterations());
  if (with_own) state.counters["tk_own_ms"] = floor / n * 1e3;
  state.counters["log2vis_ms"] = log2vis_seconds(para) * 1e3;
  root.destroy();
}
BENCHMARK(BM_KeyInLongParagraph)
    ->ArgNames({"chars", "spaces", "middle"})
    ->ArgsProduct({{100000}, {1, 0}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInLongParagraph)
    ->ArgNames({"chars", "spaces", "middle"})
    ->ArgsProduct({{1000000}, {1, 0, 2}, {0, 1}})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
