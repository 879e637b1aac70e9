// The focus timer's fortnight chart: the days, counts, heights and week
// totals taken from pomodoro.json, and the chart as the page draws it on
// its canvas, read back from the canvas items.

#include "tools_daily/focus_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "theme/palette.h"
#include "toolkit/display_text.h"
#include "toolkit/widgets.h"
#include "tools_daily/pomodoro.h"
#include "tools_daily/pomodoro_fixture.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::chart_model;
using tools_daily::ChartModel;
using tools_daily::Pomodoro;

using pomodorotest::kDay;

// Counts of the fourteen bars, oldest first, from the stored text.
struct FileCase {
  const char* what;
  const char* file;                 // nullptr: no file
  std::map<int, long long> counts;  // by bar, 0 the oldest; the rest 0
  long long this_week;
  long long last_week;
};

const FileCase kFiles[] = {
    {"no file", nullptr, {}, 0, 0},
    {"one day", R"({"2026-03-14": 3})", {{13, 3}}, 3, 0},
    {"fourteen days",
     R"({"2026-03-01": 1, "2026-03-02": 2, "2026-03-03": 3, "2026-03-04": 4,
         "2026-03-05": 5, "2026-03-06": 6, "2026-03-07": 7, "2026-03-08": 8,
         "2026-03-09": 9, "2026-03-10": 10, "2026-03-11": 11,
         "2026-03-12": 12, "2026-03-13": 13, "2026-03-14": 14,
         "2026-02-28": 99})",
     {{0, 1},
      {1, 2},
      {2, 3},
      {3, 4},
      {4, 5},
      {5, 6},
      {6, 7},
      {7, 8},
      {8, 9},
      {9, 10},
      {10, 11},
      {11, 12},
      {12, 13},
      {13, 14}},
     14,
     7 + 8 + 9 + 10 + 11 + 12 + 13},
    {"gaps", R"({"2026-03-02": 4, "2026-03-10": 2})", {{1, 4}, {9, 2}}, 0, 2},
    {"a far-future date",
     R"({"2999-01-01": 9, "2026-03-13": 1})",
     {{12, 1}},
     0,
     1},
    {"a huge count",
     R"({"2026-03-14": 18446744073709551615, "2026-03-13": 1})",
     {{12, 1}, {13, 1000000}},
     1000000,
     1},
    {"entries that are not days with whole numbers",
     R"({"2026-3-14": 5, "2026-03-13": 2.5, "2026-03-12": "7",
         "2026-03-11": -4, "2026-03-10": true, "2026-03-09": [1],
         "2026-03-08 ": 6, "x": {"2026-03-07": 1}})",
     {},
     0,
     0},
    {"not an object", "[1, 2]", {}, 0, 0},
    {"not JSON", "{oops", {}, 0, 0},
};

long long want_count(const FileCase& c, int i) {
  auto it = c.counts.find(i);
  return it == c.counts.end() ? 0 : it->second;
}

long long highest(const FileCase& c) {
  long long h = 0;
  for (const auto& [i, n] : c.counts) h = std::max(h, n);
  return h;
}

TEST(FocusChartModel, StoredFilesGiveTheFortnightsCounts) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.what);
    Json stored = c.file ? Json::parse(c.file, nullptr, false) : Json();
    ChartModel m = chart_model(stored, "2026-03-14", 25);
    ASSERT_EQ(m.bars.size(), 14u);
    EXPECT_EQ(m.bars.front().date, "2026-03-01");
    EXPECT_EQ(m.bars.back().date, "2026-03-14");
    for (int i = 0; i < 14; ++i) {
      const auto& bar = m.bars[static_cast<std::size_t>(i)];
      EXPECT_EQ(bar.count, want_count(c, i)) << i;
      double h = highest(c) == 0 ? 0
                                 : static_cast<double>(want_count(c, i)) /
                                       static_cast<double>(highest(c));
      EXPECT_DOUBLE_EQ(bar.height, h) << i;
      EXPECT_EQ(bar.today, i == 13) << i;
    }
    EXPECT_EQ(m.this_week, c.this_week);
    EXPECT_EQ(m.last_week, c.last_week);
  }
}

TEST(FocusChartModel, DaysAndWeeks) {
  const struct {
    const char* today;
    const char* first;      // the oldest bar's date
    const char* first_day;  // its name
    const char* today_day;  // today's name
    long long this_week;    // with one period on each day
  } cases[] = {
      {"2026-03-14", "2026-03-01", "حد", "سبت", 1},
      {"2026-03-15", "2026-03-02", "اتنين", "حد", 2},
      {"2026-03-18", "2026-03-05", "خميس", "أربع", 5},
      {"2026-03-20", "2026-03-07", "سبت", "جمعة", 7},
      {"2026-03-01", "2026-02-16", "اتنين", "حد", 2},
      {"2024-03-01", "2024-02-17", "سبت", "جمعة", 7},
      {"2027-01-05", "2026-12-23", "أربع", "تلات", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today);
    Json stored = Json::object();
    ChartModel days = chart_model(stored, c.today, 25);
    ASSERT_EQ(days.bars.size(), 14u);
    for (const auto& bar : days.bars) stored[bar.date] = 1;
    ChartModel m = chart_model(stored, c.today, 25);
    EXPECT_EQ(m.bars.front().date, c.first);
    EXPECT_EQ(m.bars.front().day, c.first_day);
    EXPECT_EQ(m.bars.back().date, c.today);
    EXPECT_EQ(m.bars.back().day, c.today_day);
    EXPECT_EQ(m.this_week, c.this_week);
    EXPECT_EQ(m.last_week, 7);
  }
  // Every day of 2024-02-28 .. 2024-03-01 is there once, the leap day too.
  ChartModel leap = chart_model(Json(), "2024-03-01", 25);
  EXPECT_EQ(leap.bars[12].date, "2024-02-29");
  EXPECT_EQ(leap.bars[11].date, "2024-02-28");
  for (const char* bad : {"", "2026-02-30", "2026-3-14", "14/03/2026", "x"}) {
    EXPECT_TRUE(chart_model(Json(), bad, 25).bars.empty()) << bad;
  }
}

TEST(FocusChartModel, TheSummaryGivesBothWeeksInFocusMinutes) {
  Json stored = Json::parse(R"({"2026-03-14": 2, "2026-03-13": 3,
                                "2026-03-07": 1, "2026-03-06": 8})");
  const struct {
    double work_minutes;
    const char* summary;
  } cases[] = {
      {25, "الأسبوع ده: 50 دقيقة تركيز، واللي قبله: 100"},
      {0.5, "الأسبوع ده: 1 دقيقة تركيز، واللي قبله: 2"},
      {-3, "الأسبوع ده: -6 دقيقة تركيز، واللي قبله: -12"},
      {0, "الأسبوع ده: 0 دقيقة تركيز، واللي قبله: 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chart_model(stored, "2026-03-14", c.work_minutes).summary,
              c.summary)
        << c.work_minutes;
  }
}

// The chart as drawn: per bar slot, read from the canvas items.
struct Drawn {
  double height = 0;   // 0: no bar
  std::string count;   // the text above the bar; empty when none
  std::string day;     // the label under it
  double x = 0;        // the label's middle
  std::string fill;    // the bar's
  bool today = false;  // the bar carries the today tag
};

class FocusChartPageTest : public pomodorotest::PomodoroPageTest {
 protected:
  void write(const char* bytes) {
    fs::remove_all(data_dir());
    if (bytes == nullptr) return;
    fs::create_directories(data_dir());
    qvtest::write_file(data_dir() / "pomodoro.json", bytes);
  }

  std::vector<std::string> items(const std::string& tag) const {
    std::istringstream in(tool_->chart.canvas.call({"find", "withtag", tag}));
    std::vector<std::string> out;
    for (std::string id; in >> id;) out.push_back(id);
    return out;
  }

  std::vector<Drawn> drawn() const {
    const tk::Canvas& c = tool_->chart.canvas;
    std::vector<Drawn> out(14);
    for (int i = 0; i < 14; ++i) {
      Drawn& d = out[static_cast<std::size_t>(i)];
      for (const std::string& id : items("d" + std::to_string(i))) {
        std::string tags = c.itemcget(id, "tags");
        if (tags.find("bar") != std::string::npos) {
          auto xy = c.coords(id);
          d.height = std::stod(xy[3]) - std::stod(xy[1]);
          d.fill = c.itemcget(id, "fill");
          d.today = tags.find("today") != std::string::npos;
        } else if (tags.find("count") != std::string::npos) {
          d.count = c.itemcget(id, "text");
        } else if (tags.find("day") != std::string::npos) {
          d.day = c.itemcget(id, "text");
          d.x = std::stod(c.coords(id)[0]);
        }
      }
    }
    return out;
  }

  std::string c_summary() const {
    auto ids = items("summary");
    return ids.size() == 1 ? tool_->chart.canvas.itemcget(ids[0], "text") : "";
  }
};

TEST_F(FocusChartPageTest, TheChartSitsUnderTheCountLine) {
  write(nullptr);
  Pomodoro& t = start();
  std::vector<tk::Widget> parts = page_.children();
  ASSERT_GE(parts.size(), 8u);
  EXPECT_EQ(parts[6].path(), t.count_lbl.path());
  EXPECT_EQ(parts[7].path(), t.chart.canvas.path());
  EXPECT_EQ(t.chart.canvas.widget_command(), "canvas");
  EXPECT_EQ(t.chart.canvas.cget("background"), "#ffffff");  // shown as BG
  // Empty days show as empty: names, no bars, no counts.
  EXPECT_TRUE(items("bar").empty());
  EXPECT_TRUE(items("count").empty());
  EXPECT_EQ(items("day").size(), 14u);
}

TEST_F(FocusChartPageTest, BarsAndLabelsFromTheStoredFile) {
  const std::vector<std::string> names = {
      "حد", "اتنين", "تلات", "أربع", "خميس", "جمعة", "سبت",
      "حد", "اتنين", "تلات", "أربع", "خميس", "جمعة", "سبت"};
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.what);
    write(c.file);
    start();
    std::vector<Drawn> d = drawn();
    double tallest = 0;
    for (const Drawn& s : d) tallest = std::max(tallest, s.height);
    EXPECT_EQ(items("bar").size(), c.counts.size());
    for (int i = 0; i < 14; ++i) {
      SCOPED_TRACE(i);
      const Drawn& s = d[static_cast<std::size_t>(i)];
      long long n = want_count(c, i);
      EXPECT_EQ(s.day, names[static_cast<std::size_t>(i)]);
      // Today at the right end, the days before it leftwards.
      if (i > 0) {
        EXPECT_GT(s.x, d[static_cast<std::size_t>(i) - 1].x);
      }
      if (n == 0) {
        EXPECT_EQ(s.height, 0);
        EXPECT_EQ(s.count, "");
        continue;
      }
      EXPECT_EQ(s.count, std::to_string(n));
      EXPECT_GT(s.height, 0);  // however small beside the tallest
      double want =
          tallest * static_cast<double>(n) / static_cast<double>(highest(c));
      if (want >= 3) {
        EXPECT_NEAR(s.height, want, 1.0);
      }
      EXPECT_EQ(s.today, i == 13);
      if (i == 13) {
        EXPECT_EQ(s.fill, theme::ACCENT);
      } else {
        EXPECT_NE(s.fill, theme::ACCENT);
      }
    }
  }
}

TEST_F(FocusChartPageTest, ArabicTextIsDrawnInDisplayOrder) {
  write(R"({"2026-03-14": 2, "2026-03-07": 4})");
  start();
  const tk::Canvas& c = tool_->chart.canvas;
  auto summary = items("summary");
  ASSERT_EQ(summary.size(), 1u);
  const std::string logical = "الأسبوع ده: 50 دقيقة تركيز، واللي قبله: 100";
  EXPECT_EQ(c.itemcget(summary[0], "text"), logical);
  // What Tk holds is the display form; the layer gives the logical back.
  std::vector<std::string> texts = items("day");
  texts.push_back(summary[0]);
  for (const std::string& id : texts) {
    std::string shown = c.call({"itemcget", id, "-text"});
    std::string text = c.itemcget(id, "text");
    EXPECT_EQ(shown, tk::to_visual(text)) << text;
    if (tk::display_transform_enabled()) {
      EXPECT_NE(shown, text) << text;
    }
  }
  // Counts are the page's digits.
  std::string counts;
  for (const std::string& id : items("count")) counts += c.itemcget(id, "text");
  EXPECT_EQ(counts, "42");
}

TEST_F(FocusChartPageTest, RedrawnWhenAWorkPeriodCompletesAndAtMidnight) {
  write(R"({"2026-03-13": 2})");
  Pomodoro& t = start();
  EXPECT_EQ(drawn()[13].count, "");
  t.toggle();
  now_ += 1500;
  t.tick();
  ASSERT_EQ(t.today_count, 1);
  std::vector<Drawn> d = drawn();
  EXPECT_EQ(d[13].count, "1");
  EXPECT_TRUE(d[13].today);
  EXPECT_EQ(d[13].fill, theme::ACCENT);
  EXPECT_EQ(d[12].count, "2");
  EXPECT_GT(d[12].height, d[13].height);
  EXPECT_EQ(c_summary(), "الأسبوع ده: 25 دقيقة تركيز، واللي قبله: 50");

  t.next_phase(false);  // skip the break
  now_ += kDay;         // past midnight
  EXPECT_EQ(drawn()[13].count, "1");
  t.watch_day();
  d = drawn();
  EXPECT_EQ(d[13].count, "");
  EXPECT_EQ(d[13].day, "حد");
  EXPECT_EQ(d[12].count, "1");
  EXPECT_EQ(d[11].count, "2");
  EXPECT_EQ(c_summary(), "الأسبوع ده: 25 دقيقة تركيز، واللي قبله: 50");
}

}  // namespace
