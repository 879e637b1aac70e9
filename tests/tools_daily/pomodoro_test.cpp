// Pomodoro through real Tk, timed on a fake clock with a silent tone: the
// page, the countdown and its rounding, the phase cycle, the day counts in
// pomodoro.json and the fallbacks.

#include "tools_daily/pomodoro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "helpers/store/json_store.h"
#include "platform/tone.h"
#include "toolkit/widgets.h"
#include "tools_daily/pomodoro_fixture.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::Pomodoro;
using Phase = Pomodoro::Phase;

using pomodorotest::kDay;
using pomodorotest::kDay1Noon;

const std::string kWorkReady = "جاهز للتركيز";
const std::string kShortReady = "وقت راحة قصيرة ☕";
const std::string kLongReady = "راحة طويلة 🎉";
const std::string kFocus = "⏳ تركيز";
const std::string kRest = "☕ راحة";

class PomodoroTest : public pomodorotest::PomodoroPageTest {
 protected:
  // Moves the fake clock on and lets the countdown take one step.
  void advance(double seconds) {
    now_ += seconds;
    tool_->tick();
  }
  // Starts the current period if it is not running and lets it run out.
  void run_out() {
    if (!tool_->running) tool_->toggle();
    advance(static_cast<double>(tool_->left));
  }

  std::string count_text() const { return tool_->count_lbl.cget("text"); }
  std::string note_text() const { return tool_->data_file.notice(); }

  fs::path file() const { return data_dir() / "pomodoro.json"; }
  Json stored() const {
    auto bytes = qvtest::read_file(file());
    return bytes ? Json::parse(*bytes) : Json();
  }
};

TEST(PomodoroClock, MinutesAndSecondsAtLeastTwoDigitsEach) {
  const struct {
    long long seconds;
    const char* shown;
  } cases[] = {
      {0, "00:00"},    {30, "00:30"},    {59, "00:59"},
      {61, "01:01"},   {300, "05:00"},   {1500, "25:00"},
      {5999, "99:59"}, {6000, "100:00"}, {7200, "120:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pomodoro::format_clock(c.seconds), c.shown) << c.seconds;
  }
}

TEST_F(PomodoroTest, PageAsBuilt) {
  Pomodoro& t = start();
  std::vector<tk::Widget> parts = page_.children();
  ASSERT_EQ(parts.size(), 8u);  // title, description, lengths, phase,
                                // clock, buttons, count, chart
  EXPECT_EQ(parts[0].cget("text"), "تايمر المذاكرة والشغل");
  EXPECT_EQ(parts[1].cget("text"),
            "طريقة بومودورو: 25 دقيقة تركيز و5 دقايق راحة، وكل 4 جلسات راحة "
            "طويلة. بتزوّد التركيز جدًا.");

  // Packed at the right side in this order: label, entry, label, entry...
  std::vector<std::string> texts;
  for (const tk::Widget& w : parts[2].children()) {
    if (w.widget_command() == "ttk::label") {
      texts.push_back(w.cget("text"));
    } else {
      EXPECT_EQ(w.cget("width"), "4");
      EXPECT_EQ(w.cget("justify"), "center");
      texts.push_back(tk::call({"set", w.cget("textvariable")}));
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"شغل (دقيقة):", "25", "راحة:", "5",
                                             "راحة طويلة:", "15"}));

  EXPECT_EQ(phase_text(), "جاهز");
  EXPECT_EQ(t.phase_lbl.cget("font"), "{Segoe UI Semibold} 16");
  EXPECT_EQ(t.clock.widget_command(), "label");
  EXPECT_EQ(clock_text(), "25:00");
  EXPECT_EQ(t.clock.cget("font"), "{Segoe UI Light} 72");
  EXPECT_EQ(t.clock.cget("background"), "#ffffff");
  EXPECT_EQ(t.clock.cget("foreground"), "#111827");

  std::vector<std::string> buttons;
  for (const tk::Widget& b : parts[5].children()) {
    buttons.push_back(b.cget("text"));
    EXPECT_EQ(b.cget("width"), "12");
    EXPECT_EQ(tk::call({"pack", "info", b}),
              "-in " + parts[5].path() +
                  " -anchor center -expand 0 -fill none -ipadx 0 -ipady 0 "
                  "-padx 4 -pady 0 -side right");
  }
  EXPECT_EQ(buttons,
            (std::vector<std::string>{"▶ ابدأ", "↺ من الأول", "⏭ اللي بعده"}));
  EXPECT_EQ(t.start_btn.cget("style"), "Accent.TButton");
  EXPECT_EQ(tk::call({"pack", "info", parts[5]}),
            "-in " + page_.path() +
                " -anchor center -expand 0 -fill none -ipadx 0 -ipady 0 "
                "-padx 0 -pady 10 -side top");

  EXPECT_EQ(t.count_lbl.cget("style"), "Desc.TLabel");
  EXPECT_EQ(count_text(), "جلسات النهارده: 0 🍅 (0 دقيقة تركيز)");
  EXPECT_FALSE(fs::exists(file()));  // reading creates nothing
}

TEST_F(PomodoroTest, ButtonsDriveTheTool) {
  Pomodoro& t = start();
  std::vector<tk::Widget> buttons = page_.children()[5].children();
  buttons[0].call({"invoke"});
  EXPECT_TRUE(t.running);
  EXPECT_EQ(button_text(), "⏸ وقّف");
  buttons[2].call({"invoke"});
  EXPECT_FALSE(t.running);
  EXPECT_EQ(t.phase, Phase::short_);
  buttons[1].call({"invoke"});
  EXPECT_EQ(t.phase, Phase::work);
  EXPECT_EQ(phase_text(), "جاهز");
}

TEST_F(PomodoroTest, StartPauseAndResume) {
  Pomodoro& t = start();
  t.toggle();
  EXPECT_TRUE(t.running);
  EXPECT_EQ(button_text(), "⏸ وقّف");
  EXPECT_EQ(phase_text(), kFocus);
  EXPECT_EQ(clock_text(), "25:00");

  // 24:59.6 left shows as 25:00; a pause there keeps 1499 seconds.
  advance(0.4);
  EXPECT_EQ(clock_text(), "25:00");
  t.toggle();
  EXPECT_FALSE(t.running);
  EXPECT_EQ(t.left, 1499);
  EXPECT_EQ(button_text(), "▶ كمّل");
  EXPECT_EQ(phase_text(), kFocus);
  EXPECT_EQ(clock_text(), "25:00");

  // Paused time does not count.
  now_ += 600;
  t.tick();
  EXPECT_EQ(clock_text(), "25:00");

  t.toggle();
  EXPECT_EQ(clock_text(), "24:59");
  advance(1498);
  EXPECT_EQ(clock_text(), "00:01");
  EXPECT_TRUE(t.running);
  EXPECT_EQ(t.today_count, 0);
  advance(1);
  EXPECT_EQ(t.today_count, 1);
  EXPECT_EQ(t.phase, Phase::short_);
}

TEST_F(PomodoroTest, StepsTakeTheNearestSecondHalvesToEven) {
  const struct {
    double left;
    const char* shown;
  } cases[] = {
      {3.4, "00:03"}, {2.6, "00:03"}, {2.5, "00:02"},
      {1.5, "00:02"}, {0.6, "00:01"},
  };
  Pomodoro& t = start();
  t.toggle();
  for (const auto& c : cases) {
    now_ = t.end_time - c.left;
    t.tick();
    EXPECT_EQ(clock_text(), c.shown) << c.left;
    EXPECT_TRUE(t.running) << c.left;
  }
  // Half a second left rounds to 0: the period ends there.
  now_ = t.end_time - 0.5;
  t.tick();
  EXPECT_EQ(t.today_count, 1);
}

TEST_F(PomodoroTest, StepsStopWhenTheClockIsGone) {
  Pomodoro& t = start();
  t.toggle();
  t.clock.destroy();
  advance(3000);
  EXPECT_EQ(t.today_count, 0);
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PomodoroTest, ATimerStepNeverOutlivesItsTool) {
  // A new page replaces the old tool while its next step is pending; the
  // page's widgets stay. Had the step stayed scheduled, it would find the
  // period over and end it: the clock at 00:00, the count stored.
  start().toggle();
  tool_.reset();
  now_ += 3000;
  // Tk runs timers in the order they are due: once this one has run, a
  // step due a quarter of a second after the start has had its turn.
  bool later = false;
  tk::after(500, [&later] { later = true; });
  ASSERT_TRUE(qvtest::pump_until([&later] { return later; }));
  EXPECT_EQ(tk::Widget(page_.children()[4]).cget("text"), "25:00");
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PomodoroTest, LengthsTakeEffectOnlyWhenAPeriodIsSetUp) {
  Pomodoro& t = start();
  t.work_len.set("0.5");
  t.short_len.set("1");
  t.toggle();
  EXPECT_EQ(clock_text(), "25:00");  // the first period is already set up
  EXPECT_EQ(t.end_time - now_, 1500);
  t.reset();
  EXPECT_FALSE(t.running);
  EXPECT_EQ(clock_text(), "00:30");
  EXPECT_EQ(phase_text(), "جاهز");
  EXPECT_EQ(button_text(), "▶ ابدأ");
  t.toggle();
  EXPECT_EQ(t.end_time - now_, 30);
  // Changed while running: the break that follows takes it up.
  t.short_len.set("2");
  advance(30);
  EXPECT_EQ(t.phase, Phase::short_);
  EXPECT_EQ(clock_text(), "02:00");
  EXPECT_EQ(t.clock.cget("foreground"), "#16a34a");
  // Reset keeps the counts and brings back the work colour.
  t.reset();
  EXPECT_EQ(t.clock.cget("foreground"), "#111827");
  EXPECT_EQ(t.cycle, 1);
  EXPECT_EQ(t.today_count, 1);
}

// How each work period of a run ends: by running out or by the button.
enum class End { ran_out, skipped };

TEST_F(PomodoroTest, EveryFourthWorkPeriodIsFollowedByTheLongBreak) {
  const End R = End::ran_out, S = End::skipped;
  const struct {
    const char* what;
    std::vector<End> ends;
    std::string label;  // after the fourth work period
    bool running;
    long long counted;
  } cases[] = {
      {"all run out", {R, R, R, R}, kRest, true, 4},
      {"all skipped", {S, S, S, S}, kLongReady, false, 0},
      {"fourth skipped", {R, S, R, S}, kLongReady, false, 2},
      {"fourth run out", {S, R, S, R}, kRest, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_dir());
    Pomodoro& t = start();
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < c.ends.size(); ++i) {
        ASSERT_EQ(t.phase, Phase::work);
        if (c.ends[i] == End::ran_out) {
          run_out();
        } else {
          t.next_phase(false);
        }
        if (i + 1 < c.ends.size()) {
          ASSERT_EQ(t.phase, Phase::short_);
          EXPECT_EQ(clock_text(), "05:00");
          t.next_phase(false);  // skip the short break
          EXPECT_EQ(phase_text(), kWorkReady);
          EXPECT_EQ(clock_text(), "25:00");
        }
      }
      EXPECT_EQ(t.phase, Phase::long_);
      EXPECT_EQ(t.cycle, 4 * (round + 1));
      EXPECT_EQ(phase_text(), c.label);
      EXPECT_EQ(t.running, c.running);
      EXPECT_EQ(clock_text(), "15:00");
      EXPECT_EQ(t.clock.cget("foreground"), "#16a34a");
      EXPECT_EQ(t.today_count, c.counted * (round + 1));
      // The long break, run out or skipped, leads back to work.
      if (round == 0) {
        run_out();
        EXPECT_EQ(t.today_count, c.counted);  // breaks are not counted
        EXPECT_EQ(t.phase, Phase::work);
        EXPECT_EQ(phase_text(), kFocus);
        t.reset();
      }
    }
  }
}

TEST_F(PomodoroTest, SkippingCountsForTheCycleButNotForTheDay) {
  Pomodoro& t = start();
  t.toggle();
  t.next_phase(false);  // skip running work
  EXPECT_EQ(t.cycle, 1);
  EXPECT_EQ(t.today_count, 0);
  EXPECT_FALSE(t.running);
  EXPECT_EQ(phase_text(), kShortReady);
  EXPECT_EQ(button_text(), "▶ ابدأ");
  EXPECT_EQ(count_text(), "جلسات النهارده: 0 🍅 (0 دقيقة تركيز)");
  t.toggle();
  EXPECT_EQ(phase_text(), kRest);
  t.next_phase(false);  // skip the running break
  EXPECT_EQ(t.cycle, 1);
  EXPECT_EQ(t.phase, Phase::work);
  EXPECT_EQ(t.clock.cget("foreground"), "#111827");
  // A step pending from the skipped period does not run on.
  advance(5000);
  EXPECT_EQ(clock_text(), "25:00");
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PomodoroTest, UnreadableWorkEntry) {
  Pomodoro& t = start();
  t.work_len.set("abc");
  t.reset();
  EXPECT_EQ(clock_text(), "25:00");
  run_out();
  EXPECT_EQ(count_text(), "جلسات النهارده: 1 🍅 (25 دقيقة تركيز)");
  run_out();  // the short break
  EXPECT_EQ(t.phase, Phase::work);
  EXPECT_EQ(clock_text(), "05:00");
  EXPECT_EQ(t.end_time - now_, 300);
  run_out();
  EXPECT_EQ(count_text(), "جلسات النهارده: 2 🍅 (50 دقيقة تركيز)");
  // The minutes follow the entry as it reads now, cut to whole minutes.
  t.work_len.set("0.3");
  t.update_count();
  EXPECT_EQ(count_text(), "جلسات النهارده: 2 🍅 (0 دقيقة تركيز)");
  t.work_len.set("1.5");
  t.update_count();
  EXPECT_EQ(count_text(), "جلسات النهارده: 2 🍅 (3 دقيقة تركيز)");
}

TEST_F(PomodoroTest, CountsAreKeptPerDay) {
  fs::create_directories(data_dir());
  qvtest::write_file(file(), "{\"2026-03-13\": 7, \"2026-03-14\": 2}");
  start();
  EXPECT_EQ(count_text(), "جلسات النهارده: 2 🍅 (50 دقيقة تركيز)");
  run_out();
  EXPECT_EQ(stored(), Json::parse(R"({"2026-03-13": 7, "2026-03-14": 3})"));
  EXPECT_EQ(count_text(), "جلسات النهارده: 3 🍅 (75 دقيقة تركيز)");

  now_ += kDay;
  start();
  EXPECT_EQ(count_text(), "جلسات النهارده: 0 🍅 (0 دقيقة تركيز)");
  run_out();
  Json want = Json::parse(R"({"2026-03-13": 7, "2026-03-14": 3,
                             "2026-03-15": 1})");
  EXPECT_EQ(stored(), want);
  EXPECT_EQ(qvtest::read_file(file()), helpers::dump_json(want));
}

TEST_F(PomodoroTest, AFileOfAnotherShapeReadsAsEmpty) {
  for (const std::string& bytes :
       {std::string("[1, 2]"), std::string("{\"2026-03-14\": \"many\"}"),
        std::string("{oops"),
        "{\"2026-03-14\": 3, \"x\": " + std::string(100000, '[') +
            std::string(100000, ']') + "}"}) {
    SCOPED_TRACE(bytes.substr(0, 40));
    fs::create_directories(data_dir());
    qvtest::write_file(file(), bytes);
    start();
    EXPECT_EQ(count_text(), "جلسات النهارده: 0 🍅 (0 دقيقة تركيز)");
    run_out();
    EXPECT_EQ(stored()["2026-03-14"], 1);
  }
}

TEST_F(PomodoroTest, APeriodOfZeroOrLessEndsAtItsFirstStep) {
  for (const char* len : {"0", "-3", "0.001"}) {
    SCOPED_TRACE(len);
    fs::remove_all(data_dir());
    Pomodoro& t = start();
    t.work_len.set(len);
    t.reset();
    EXPECT_EQ(clock_text(), "00:00");
    t.toggle();
    EXPECT_EQ(t.today_count, 1);
    EXPECT_EQ(stored()["2026-03-14"], 1);
    EXPECT_EQ(t.phase, Phase::short_);
    EXPECT_TRUE(t.running);
    EXPECT_EQ(phase_text(), kRest);
    EXPECT_EQ(clock_text(), "05:00");
  }
}

TEST_F(PomodoroTest, TheWindowComesForwardWhenAPeriodEnds) {
  // Without a window manager (as under Xvfb) X11 never confirms a change
  // of a mapped window's always-on-top state, so the tool is built into a
  // window not yet mapped, whose requested state Tk reports once it maps.
  tk::Widget win = tk::make(root_, "toplevel");
  win.wm({"iconify"});
  Pomodoro t;
  t.now = [this] { return now_; };
  t.tone = [](int, int) { return true; };
  t.build(win);
  t.work_len.set("0");
  t.reset();
  t.toggle();
  EXPECT_EQ(t.today_count, 1);
  EXPECT_EQ(win.wm({"state"}), "normal");
  settle();
  EXPECT_EQ(win.wm({"attributes", "-topmost"}), "1");
  EXPECT_EQ(root_.wm({"attributes", "-topmost"}), "0");  // only its own
}

TEST_F(PomodoroTest, AllLengthsZeroStopAfterOnePeriod) {
  Pomodoro& t = start();
  t.work_len.set("0");
  t.short_len.set("-1");
  t.long_len.set("0");
  t.reset();
  t.toggle();
  EXPECT_FALSE(t.running);
  EXPECT_EQ(t.phase, Phase::short_);
  EXPECT_EQ(t.today_count, 1);
  EXPECT_EQ(phase_text(), Pomodoro::ALL_ZERO);
  EXPECT_EQ(button_text(), "▶ ابدأ");
  EXPECT_EQ(clock_text(), "00:00");
  // Each press runs one period and stops again.
  t.toggle();
  EXPECT_EQ(t.phase, Phase::work);
  EXPECT_FALSE(t.running);
  t.toggle();
  EXPECT_EQ(t.today_count, 2);
  EXPECT_EQ(t.cycle, 2);

  // One length with time in it: the chain goes on to it and runs.
  t.long_len.set("15");
  t.next_phase(false);
  t.next_phase(false);
  t.next_phase(false);  // the fourth work period of the cycle is next
  ASSERT_EQ(t.cycle, 3);
  ASSERT_EQ(t.phase, Phase::work);
  t.toggle();
  EXPECT_EQ(t.phase, Phase::long_);
  EXPECT_TRUE(t.running);
  EXPECT_EQ(clock_text(), "15:00");
}

TEST_F(PomodoroTest, AnUnwritableDataFolderDoesNotStopTheTimer) {
  const struct {
    const char* what;
    void (*spoil)(const fs::path& data);
  } cases[] = {
      {"data folder is a file",
       [](const fs::path& data) {
         fs::create_directories(data.parent_path());
         qvtest::write_file(data, "not a folder");
       }},
      {"temporary name taken by a folder",
       [](const fs::path& data) {
         fs::create_directories(data / "pomodoro.json.tmp" / "x");
         qvtest::write_file(data / "pomodoro.json", "{\"2026-03-14\": 5}");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.path() / "Velmora");
    c.spoil(data_dir());
    Pomodoro& t = start();
    long long before = t.today_count;
    run_out();
    EXPECT_EQ(t.today_count, before + 1);
    EXPECT_EQ(t.phase, Phase::short_);
    EXPECT_TRUE(t.running);
    EXPECT_EQ(phase_text(), kRest);
    run_out();
    run_out();
    EXPECT_EQ(t.today_count, before + 2);
    EXPECT_EQ(count_text(), "جلسات النهارده: " + std::to_string(before + 2) +
                                " 🍅 (" + std::to_string((before + 2) * 25) +
                                " دقيقة تركيز)");
    EXPECT_TRUE(note_text().starts_with("⚠ الحفظ ما نجحش")) << note_text();
  }
  // The old file stayed whole.
  EXPECT_EQ(qvtest::read_file(file()), "{\"2026-03-14\": 5}");
}

TEST_F(PomodoroTest, CountsFromTheFileAreTakenWithinASaneRange) {
  const struct {
    const char* stored;
    long long read;
  } cases[] = {
      {"9223372036854775807", Pomodoro::MAX_COUNT},
      {"18446744073709551615", Pomodoro::MAX_COUNT},
      {"-9223372036854775808", 0},
      {"-3", 0},
      {"999999", 999999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::create_directories(data_dir());
    qvtest::write_file(file(),
                       std::string("{\"2026-03-14\": ") + c.stored + "}");
    Pomodoro& t = start();
    EXPECT_EQ(t.today_count, c.read);
    run_out();
    // Adding stops at the top instead of wrapping round.
    long long want = std::min(c.read + 1, Pomodoro::MAX_COUNT);
    EXPECT_EQ(t.today_count, want);
    EXPECT_EQ(stored()["2026-03-14"], want);
  }
}

TEST(Tone, OutOfRangeRequestsPlayNothing) {
  EXPECT_FALSE(platform::play_tone(platform::TONE_MIN_HZ - 1, 250));
  EXPECT_FALSE(platform::play_tone(platform::TONE_MAX_HZ + 1, 250));
  EXPECT_FALSE(platform::play_tone(880, 0));
}

}  // namespace
