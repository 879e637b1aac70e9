// Pomodoro: a focus timer of alternating work periods and breaks, a long
// break after every fourth work period, and a count of the work periods
// completed each day in pomodoro.json.
//
// Main thread only. The object is made once the Tk interpreter exists: its
// length entries are Tk variables. The countdown is a chain of Tk timers
// that lives no longer than the object (the destructor cancels it). The end
// of a period holds the main thread for its three tones. A failed save of
// pomodoro.json does not stop the timer: the count stays in memory, a line
// on the page says that saving failed until a later save works. A file
// that holds no day counts is copied aside before a save replaces it.
// Under the count line a chart shows the last fortnight's counts, drawn
// anew when a work period completes and when the day changes.
//
// Time the computer slept through is not work: a running period whose
// system clock moved on while the awake clock did not stops, paused with
// the time it had left when the computer went to sleep, and is neither
// counted nor followed by the next period.
#ifndef QV_TOOLS_DAILY_POMODORO_H_
#define QV_TOOLS_DAILY_POMODORO_H_

#include <functional>
#include <string>
#include <string_view>

#include "helpers/store/json_store.h"
#include "helpers/widgets/data_file.h"
#include "platform/awake_clock.h"
#include "platform/tone.h"
#include "standalone/tool.h"
#include "toolkit/interp.h"
#include "toolkit/variable.h"
#include "toolkit/widget.h"
#include "tools_daily/focus_chart.h"
#include "tools_daily/tools_daily.h"

namespace tools_daily {

class Pomodoro {
 public:
  static constexpr std::string_view name = "تايمر المذاكرة والشغل";
  static constexpr std::string_view category = CAT;
  QV_TOOL_CLASS(Pomodoro);

  static constexpr std::string_view FILE = "pomodoro.json";
  // Shown instead of starting the next period when every length is 0 or
  // less, so the periods would end one after another without a pause.
  static constexpr std::string_view ALL_ZERO =
      "كل المدد بصفر، اكتب مدة أكبر من صفر";
  // The phase label of a period paused because the computer slept.
  static constexpr std::string_view SLEPT = "💤 الجهاز نام، فوقّفنا التايمر";
  // More system time than awake time between two steps, in seconds, that
  // is taken for a sleep; a smaller step is the system clock being set.
  static constexpr double SLEEP_GAP = 5;

  // Counts read from the file are taken within 0..MAX_COUNT and the
  // count stops there: far beyond any day's periods, far from overflow.
  static constexpr long long MAX_COUNT = 1000000;

  enum class Phase { work, short_, long_ };

  Pomodoro() = default;
  ~Pomodoro();
  Pomodoro(const Pomodoro&) = delete;
  Pomodoro& operator=(const Pomodoro&) = delete;

  void build(const tk::Widget& parent);
  void toggle();
  void tick();
  void finished();
  void next_phase(bool auto_);
  void reset();
  void update_count();
  // Draws the chart from pomodoro.json as it is now.
  void update_chart();
  // Draws the chart anew when the calendar day of `now` is no longer the
  // one it shows, then looks again in a minute.
  void watch_day();

  // Seconds left as "{MM}:{SS}", each at least two digits.
  static std::string format_clock(long long seconds);

  // The system clock in seconds since the Unix epoch, with fractions.
  static double system_seconds();

  // Seams, replaceable before build. `now` is the clock that periods are
  // timed on and whose local calendar day keys the stored counts. `tone`
  // plays one tone and waits for it; false when it could not, and the tool
  // then rings the display's bell and waits itself. `awake` is the clock
  // that stops while the computer sleeps (platform/awake_clock.h).
  std::function<double()> now = system_seconds;
  std::function<double()> awake = platform::awake_seconds;
  std::function<bool(int hz, int ms)> tone = platform::play_tone;

  // Length entries, in minutes. Read only when a period is set up.
  tk::StringVar work_len{"25"};
  tk::StringVar short_len{"5"};
  tk::StringVar long_len{"15"};

  Phase phase = Phase::work;
  int cycle = 0;  // work periods ended (run out or skipped)
  bool running = false;
  double end_time = 0;  // on `now`; meaningful while running
  // Whole seconds: while not running, what the next start runs; while
  // running, the value last shown.
  long long left = 0;
  long long today_count = 0;

  tk::Widget phase_lbl;
  tk::Widget clock;
  tk::Widget start_btn;
  tk::Widget count_lbl;
  FocusChart chart;
  // pomodoro.json, and the page's line when saving it failed.
  helpers::DataFile data_file;

  // A count as stored for a day, taken within 0..MAX_COUNT; anything but
  // an integer counts 0.
  static long long stored_count(const helpers::Json& value);

 private:
  // The local calendar day of `now()`, as YYYY-MM-DD.
  std::string today() const;
  void schedule_tick();
  void cancel_tick();
  void beep();
  void raise_window();
  // Saves today's count and gives the object of counts it saved (or
  // tried to).
  helpers::Json store_count();
  void draw_chart(const helpers::Json& stored);
  // A step found that the computer slept since the step before;
  // `awake_run` is the awake time since that step.
  void slept(double awake_run);
  void show_clock(const char* color);

  tk::TimerId pending_ = 0;      // the scheduled tick, 0 when none
  tk::TimerId day_pending_ = 0;  // the next look at the day, 0 when none
  std::string chart_day_;        // the day the chart ends with
  // Both clocks at the last step of the running period.
  double step_wall_ = 0;
  double step_awake_ = 0;
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_POMODORO_H_
