// What the editing layer costs in a large note, each case beside Tk's own
// text widget doing the same in the same run (argument layer: 0 Tk's own,
// 1 the layer), through Tk's events and `update idletasks`, so Tk's own
// layout and redraw are counted on both sides:
// - a key in the middle of a note of 10,000 short lines: a letter typed
//   and taken away again, or a line break typed and taken away again (a
//   paragraph split, then joined);
// - 1 MB of short lines pasted (<<Paste>> from this program's clipboard)
//   into an empty note, or into the middle of the note of 10,000 lines.
// Counter cpu_us (cpu_ms): this process's processor time per operation,
// what the load of a shared machine disturbs least; background_cpu_ms:
// the layer's processor time after a paste, laying out the paragraphs
// out of view from the event loop (untimed). The work of one operation is
// in timed_key() and timed_paste(), for callgrind's --toggle-collect.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "note_box.h"
#include "platform/utf8.h"
#include "toolkit/edit/field.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpu_seconds() {
  timespec t;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Short lines as a list in a note is written: Arabic with a Latin name,
// numbers and signs, every line different.
std::string short_lines(std::size_t lines, std::size_t min_bytes = 0) {
  const char* words[] = {"اشتري", "لبن",  "Ahmed", "الساعة", "3:30",     "بكرة",
                         "تمام",  "100%", "مع",    "Ali",    "الاجتماع", "📌"};
  std::string out;
  for (std::size_t i = 0; i < lines || out.size() < min_bytes; ++i) {
    if (i > 0) out += "\n";
    out += std::to_string(i + 1) + ".";
    for (std::size_t w = 0; w < 3 + i % 3; ++w) {
      out += " ";
      out += words[(i * 7 + w * 5) % std::size(words)];
    }
  }
  return out;
}

// A note window's text area, 40 characters by 20 lines.
struct Note {
  tk::Widget root;
  tk::Text text;
  std::shared_ptr<tk::edit::Field> field;

  Note(const std::string& content, bool layer) {
    qvbench::NoteBox box = qvbench::fresh_note_box();
    root = box.root;
    text = box.text;
    text.insert("1.0", content);
    for (int i = 0; i < 5; ++i) tk::update();
    if (layer) {
      field = tk::edit::attach(text);
      // All laid out, as once the note has been open a moment.
      while (field->layout_pending()) tk::update();
      for (int i = 0; i < 5; ++i) tk::update();
    }
    tk::call({"focus", "-force", text});
    tk::update();
  }
  ~Note() { root.destroy(); }

  // Puts the caret before logical character `pos`.
  void caret_at(int pos) const {
    if (field) {
      field->move_caret(pos);
    } else {
      text.mark_set("insert", "1.0 + " + std::to_string(pos) + " chars");
    }
    tk::update();
  }
};

[[gnu::noinline]] void timed_key(const tk::Text& text, const char* key) {
  text.event_generate("<KeyPress>", {{"keysym", key}});
  tk::call({"update", "idletasks"});
}

[[gnu::noinline]] void timed_paste(const tk::Text& text) {
  text.event_generate("<<Paste>>");
  tk::call({"update", "idletasks"});
}

// Argument key: 0 a letter, 1 a line break; each typed, then taken away
// again with BackSpace, in turn.
void BM_KeyInLongNote(benchmark::State& state) {
  const bool layer = state.range(0) == 1;
  const std::string content = short_lines(10000);
  Note note(content, layer);
  // The middle of line 5,000.
  const std::u32string logical = platform::utf8_decode(content);
  int pos = 0;
  for (int line = 1; line < 5000; ++pos) {
    if (logical[static_cast<std::size_t>(pos)] == U'\n') ++line;
  }
  note.caret_at(pos + 6);
  const char* typed_key = state.range(1) == 1 ? "Return" : "x";
  bool typed = false;
  double cpu = 0;
  for (auto _ : state) {
    const char* key = typed ? "BackSpace" : typed_key;
    typed = !typed;
    const double c0 = cpu_seconds();
    timed_key(note.text, key);
    cpu += cpu_seconds() - c0;
  }
  state.counters["cpu_us"] =
      cpu / static_cast<double>(state.iterations()) * 1e6;
  if (note.field && note.field->text() != content && !typed) {
    state.SkipWithError("the note is not back to what it held");
  }
}
BENCHMARK(BM_KeyInLongNote)
    ->ArgNames({"layer", "key"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Argument into: 0 an empty note, 1 the middle of the note of 10,000
// lines. Untimed after each paste: the pasted text is selected and
// deleted again.
void BM_Paste1MB(benchmark::State& state) {
  const bool layer = state.range(0) == 1;
  const bool into_long = state.range(1) == 1;
  const std::string content = into_long ? short_lines(10000) : "";
  const std::string pasted = short_lines(0, 1000000);
  Note note(content, layer);
  const std::size_t held = platform::utf8_decode(content).size();
  const int at = static_cast<int>(held) / 2;
  tk::clipboard_clear();
  tk::clipboard_append(pasted);
  double cpu = 0, background = 0;
  for (auto _ : state) {
    note.caret_at(at);
    if (!layer) {
      note.text.mark_set("qvstart", "insert");
      note.text.call({"mark", "gravity", "qvstart", "left"});
    }
    const double c0 = cpu_seconds();
    timed_paste(note.text);
    cpu += cpu_seconds() - c0;
    state.PauseTiming();
    // What the layer leaves for the background: the paragraphs out of
    // view, laid out from the event loop's timers.
    const double c1 = cpu_seconds();
    while (layer && note.field->layout_pending()) tk::update();
    background += cpu_seconds() - c1;
    if (layer) {
      // As many as the text grew by: the clipboard may hand characters
      // beyond the BMP back as two.
      const auto grown = note.field->model().text().size() - held;
      note.field->select(at, at + static_cast<int>(grown));
      note.text.event_generate("<KeyPress>", {{"keysym", "Delete"}});
    } else {
      note.text.delete_range("qvstart", "insert");
    }
    tk::call({"update", "idletasks"});
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = cpu / n * 1e3;
  state.counters["background_cpu_ms"] = background / n * 1e3;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(pasted.size()));
  if (note.field && note.field->text() != content) {
    state.SkipWithError("the note is not back to what it held");
  }
}
BENCHMARK(BM_Paste1MB)
    ->ArgNames({"layer", "into"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
