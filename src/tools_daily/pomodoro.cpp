#include "tools_daily/pomodoro.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <thread>
#include <vector>

#include "helpers/store/json_store.h"
#include "helpers/text/dates.h"
#include "helpers/text/num.h"
#include "helpers/widgets/page_blocks.h"
#include "toolkit/access/tree.h"
#include "toolkit/reading_order.h"
#include "toolkit/screen_scale.h"
#include "toolkit/widgets.h"

namespace tools_daily {

using helpers::Json;
using tk::Value;

namespace {

constexpr int TICK_MS = 250;
constexpr int TONE_HZ = 880;
constexpr int TONE_MS = 250;
constexpr int TONES = 3;
constexpr int TOPMOST_MS = 1500;
constexpr int DAY_WATCH_MS = 60000;
constexpr int CLOCK_ANNOUNCE_MS = 60000;

constexpr const char* TEXT_COLOR = "#111827";
constexpr const char* BREAK_COLOR = "#16a34a";

// Far beyond any period anyone types, and far inside what a double adds to
// the clock exactly and a long long holds.
constexpr double MAX_SECONDS = 1e12;

// Whole seconds (already rounded or cut by the caller) as a count, never
// below 0.
long long clamp_seconds(double s) {
  if (!(s > 0)) return 0;
  return static_cast<long long>(std::min(s, MAX_SECONDS));
}

// Minutes in `var` (`fallback` when empty or unreadable) as whole seconds,
// the fraction dropped; 0 or less gives 0, a period that ends at its first
// step.
long long seconds_of(const tk::StringVar& var, double fallback) {
  return clamp_seconds(std::trunc(helpers::num(var, fallback) * 60));
}

}  // namespace

Pomodoro::~Pomodoro() {
  // The pending timers point at this object; a new page may outlive it.
  cancel_tick();
  if (day_pending_ != 0) tk::after_cancel(day_pending_);
}

double Pomodoro::system_seconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string Pomodoro::format_clock(long long seconds) {
  char out[48];
  std::snprintf(out, sizeof out, "%02lld:%02lld", seconds / 60, seconds % 60);
  return out;
}

std::string Pomodoro::today() const {
  return helpers::local_date(static_cast<std::time_t>(std::floor(now())));
}

void Pomodoro::build(const tk::Widget& parent) {
  helpers::header(parent, std::string(name),
                  "طريقة بومودورو: 25 دقيقة تركيز و5 دقايق راحة، وكل 4 جلسات "
                  "راحة طويلة. بتزوّد التركيز جدًا.");
  tk::Widget lengths = helpers::row(parent);
  helpers::labeled(lengths, "شغل (دقيقة):", work_len, 4);
  helpers::labeled(lengths, "راحة:", short_len, 4);
  helpers::labeled(lengths, "راحة طويلة:", long_len, 4);

  phase_lbl =
      tk::make(parent, "ttk::label",
               {{"text", "جاهز"}, {"font", helpers::tk_font(16, " Semibold")}});
  phase_lbl.pack({{"pady", tk::px({20, 0})}});

  // A classic label: its colours pass through the theme's translation, and
  // the break colour is set on it directly.
  clock = tk::make(parent, "label",
                   {{"text", "25:00"},
                    {"font", helpers::tk_font(72, " Light")},
                    {"background", "#ffffff"},
                    {"foreground", TEXT_COLOR}});
  clock.pack();
  // Read when asked, not every second; the phase line above it says when
  // a period ends.
  tk::access::set_announce_interval(clock, CLOCK_ANNOUNCE_MS);

  tk::Widget buttons = tk::make(parent, "ttk::frame");
  buttons.pack({{"pady", tk::px(10)}});
  start_btn = tk::make(buttons, "ttk::button",
                       {{"text", "▶ ابدأ"},
                        {"style", "Accent.TButton"},
                        {"width", 12},
                        {"command", tk::Command([this] { toggle(); })}});
  start_btn.pack({{"side", "right"}, {"padx", tk::px(4)}});
  tk::make(buttons, "ttk::button",
           {{"text", "↺ من الأول"},
            {"width", 12},
            {"command", tk::Command([this] { reset(); })}})
      .pack({{"side", "right"}, {"padx", tk::px(4)}});
  tk::make(buttons, "ttk::button",
           {{"text", "⏭ اللي بعده"},
            {"width", 12},
            {"command", tk::Command([this] { next_phase(false); })}})
      .pack({{"side", "right"}, {"padx", tk::px(4)}});

  count_lbl = tk::make(parent, "ttk::label", {{"style", "Desc.TLabel"}});
  count_lbl.pack();
  chart = FocusChart(parent);
  data_file = helpers::DataFile(FILE, parent);

  today_count = 0;
  Json stored = data_file.load();
  if (stored.is_object()) {
    auto it = stored.find(today());
    if (it != stored.end()) today_count = stored_count(*it);
  }

  cancel_tick();
  phase = Phase::work;
  cycle = 0;
  running = false;
  end_time = 0;
  left = seconds_of(work_len, 25);
  show_clock(TEXT_COLOR);
  update_count();
  draw_chart(stored);
  if (day_pending_ != 0) tk::after_cancel(day_pending_);
  day_pending_ = 0;
  watch_day();
  tk::order_for_reading(parent);
}

void Pomodoro::update_chart() { draw_chart(data_file.read()); }

void Pomodoro::draw_chart(const Json& stored) {
  chart_day_ = today();
  chart.draw(chart_model(stored, chart_day_, helpers::num(work_len, 25)));
}

void Pomodoro::watch_day() {
  if (day_pending_ != 0) tk::after_cancel(day_pending_);
  day_pending_ = 0;
  if (!chart.canvas.valid() || !chart.canvas.exists()) return;
  if (today() != chart_day_) update_chart();
  day_pending_ = tk::after(DAY_WATCH_MS, [this] {
    day_pending_ = 0;
    watch_day();
  });
}

void Pomodoro::toggle() {
  running = !running;
  if (running) {
    step_wall_ = now();
    step_awake_ = awake();
    end_time = step_wall_ + static_cast<double>(left);
    start_btn.configure({{"text", "⏸ وقّف"}});
    phase_lbl.configure(
        {{"text", phase == Phase::work ? "⏳ تركيز" : "☕ راحة"}});
    tick();
  } else {
    cancel_tick();
    left = clamp_seconds(std::trunc(end_time - now()));
    start_btn.configure({{"text", "▶ كمّل"}});
  }
}

void Pomodoro::tick() {
  // Called by the timer or directly (toggle): either way at most one tick
  // stays scheduled, so a quick pause and start never runs two chains.
  cancel_tick();
  if (!running || !clock.valid() || !clock.exists()) return;
  const double wall = now();
  const double up = awake();
  const double awake_run = std::max(0.0, up - step_awake_);
  if (wall - step_wall_ - awake_run > SLEEP_GAP) {
    slept(awake_run);
    return;
  }
  step_wall_ = wall;
  step_awake_ = up;
  // The default rounding mode takes halves to the even neighbour.
  left = clamp_seconds(std::nearbyint(end_time - wall));
  clock.configure({{"text", format_clock(left)}});
  if (left == 0) {
    finished();
    return;
  }
  schedule_tick();
}

void Pomodoro::slept(double awake_run) {
  // The period went on for the awake time since the last step, then the
  // computer slept.
  const double asleep_at = step_wall_ + awake_run;
  if (std::nearbyint(end_time - asleep_at) <= 0) {
    // It ran out while the computer was still awake: it ends as any
    // period that ran out, only late.
    left = 0;
    clock.configure({{"text", format_clock(left)}});
    finished();
    return;
  }
  running = false;
  left = clamp_seconds(std::trunc(end_time - asleep_at));
  clock.configure({{"text", format_clock(left)}});
  start_btn.configure({{"text", "▶ كمّل"}});
  phase_lbl.configure({{"text", std::string(SLEPT)}});
}

void Pomodoro::schedule_tick() {
  pending_ = tk::after(TICK_MS, [this] {
    pending_ = 0;
    tick();
  });
}

void Pomodoro::cancel_tick() {
  if (pending_ == 0) return;
  tk::after_cancel(pending_);
  pending_ = 0;
}

void Pomodoro::finished() {
  running = false;
  for (int i = 0; i < TONES; ++i) beep();
  raise_window();
  if (phase == Phase::work) {
    if (today_count < MAX_COUNT) ++today_count;
    Json stored = store_count();
    update_count();
    draw_chart(stored);
  }
  // With every length at 0 or less each period would end at its first step
  // and start the next, for ever: stop ready in the next phase and say why.
  if (seconds_of(work_len, 5) == 0 && seconds_of(short_len, 5) == 0 &&
      seconds_of(long_len, 5) == 0) {
    next_phase(false);
    phase_lbl.configure({{"text", std::string(ALL_ZERO)}});
    return;
  }
  next_phase(true);
}

void Pomodoro::beep() {
  auto start = std::chrono::steady_clock::now();
  if (tone && tone(TONE_HZ, TONE_MS)) return;
  tk::call({"bell", "-displayof", clock});
  // The bell does not last; the pause between the three signals does.
  std::this_thread::sleep_until(start + std::chrono::milliseconds(TONE_MS));
}

void Pomodoro::raise_window() {
  auto top = tk::widget_for_path(clock.winfo("toplevel"));
  if (!top) return;
  if (top->wm({"state"}) == "iconic") top->wm({"deiconify"});
  top->wm({"attributes", "-topmost", true});
  tk::Widget window = *top;
  tk::after(TOPMOST_MS, [window] {
    if (window.exists()) window.wm({"attributes", "-topmost", false});
  });
}

long long Pomodoro::stored_count(const Json& value) {
  if (value.is_number_unsigned()) {
    return static_cast<long long>(
        std::min<std::uint64_t>(value.get<std::uint64_t>(), MAX_COUNT));
  }
  if (value.is_number_integer()) {
    return std::clamp<long long>(value.get<long long>(), 0, MAX_COUNT);
  }
  return 0;
}

Json Pomodoro::store_count() {
  // Read anew: the other days' counts are kept as the file holds them.
  Json stored = data_file.read();
  if (!stored.is_object()) {
    // A file that holds no day counts (damaged, or not readable) is the
    // user's all the same: a copy is kept before the save replaces it.
    data_file.mark_unusable();
    stored = Json::object();
  }
  stored[today()] = today_count;
  try {
    data_file.save(stored);
  } catch (const std::exception&) {
    // The count lives on in memory and goes into the next save that
    // succeeds; the periods go on regardless. The page says so.
  }
  return stored;
}

void Pomodoro::next_phase(bool auto_) {
  running = false;
  cancel_tick();
  if (phase == Phase::work) {
    ++cycle;
    phase = cycle % 4 == 0 ? Phase::long_ : Phase::short_;
  } else {
    phase = Phase::work;
  }
  const tk::StringVar* len = &work_len;
  const char* ready = "جاهز للتركيز";
  if (phase == Phase::short_) {
    len = &short_len;
    ready = "وقت راحة قصيرة ☕";
  } else if (phase == Phase::long_) {
    len = &long_len;
    ready = "راحة طويلة 🎉";
  }
  left = seconds_of(*len, 5);
  show_clock(phase == Phase::work ? TEXT_COLOR : BREAK_COLOR);
  phase_lbl.configure({{"text", ready}});
  start_btn.configure({{"text", "▶ ابدأ"}});
  if (auto_) toggle();
}

void Pomodoro::reset() {
  running = false;
  cancel_tick();
  phase = Phase::work;
  left = seconds_of(work_len, 25);
  show_clock(TEXT_COLOR);
  phase_lbl.configure({{"text", "جاهز"}});
  start_btn.configure({{"text", "▶ ابدأ"}});
}

void Pomodoro::show_clock(const char* color) {
  clock.configure({{"text", format_clock(left)}, {"foreground", color}});
}

void Pomodoro::update_count() {
  double minutes =
      std::trunc(static_cast<double>(today_count) * helpers::num(work_len, 25));
  if (minutes == 0) minutes = 0;  // no "-0" when the entry is negative
  char m[64];
  std::snprintf(m, sizeof m, "%.0f", minutes);
  count_lbl.configure(
      {{"text", "جلسات النهارده: " + std::to_string(today_count) + " 🍅 (" + m +
                    " دقيقة تركيز)"}});
}

}  // namespace tools_daily
