// The focus timer's history: one bar per day for the last fortnight, from
// the day counts of pomodoro.json, with the totals of this week and the
// week before in focus minutes.
//
// The model (chart_model) is pure: days, heights, labels and totals from
// the stored counts and today's date. FocusChart draws a model on a canvas
// of the dark page, today's bar at the right end. Main thread only.
#ifndef QV_TOOLS_DAILY_FOCUS_CHART_H_
#define QV_TOOLS_DAILY_FOCUS_CHART_H_

#include <memory>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"
#include "toolkit/widget.h"
#include "toolkit/widgets.h"

namespace tools_daily {

inline constexpr int CHART_DAYS = 14;

struct ChartBar {
  std::string date;  // YYYY-MM-DD
  std::string day;   // the weekday's short name
  long long count = 0;
  // count / the highest count of the fortnight: 0 for an empty day, 1 for
  // the highest.
  double height = 0;
  bool today = false;
};

struct ChartModel {
  // Oldest first; the last is today. Empty when `today` is no date.
  std::vector<ChartBar> bars;
  // Work periods of the week so far (weeks begin on Saturday) and of the
  // whole week before.
  long long this_week = 0;
  long long last_week = 0;
  // The summary line, the totals in minutes of `work_minutes` each.
  std::string summary;
};

// The fortnight that ends with `today` (YYYY-MM-DD) in `stored`, the file's
// object of day counts. Only members named by one of the fourteen days
// whose values are whole numbers make bars (taken as the timer takes
// today's count); anything else in the file is not a day and is passed
// over.
ChartModel chart_model(const helpers::Json& stored, const std::string& today,
                       double work_minutes);

// Work periods times `work_minutes`, cut to whole minutes, as the count
// line writes them.
std::string focus_minutes(long long periods, double work_minutes);

// What the bars of `model` show, for a screen reader: each day, oldest
// first, as "<weekday> <date>: <work periods>".
std::string chart_description(const ChartModel& model);

class FocusChart {
 public:
  FocusChart() = default;
  // Packs an empty chart at the end of `page`.
  explicit FocusChart(const tk::Widget& page);

  // Replaces what the chart shows by `model`. Items carry the tags "bar",
  // "count" (above each non-empty bar), "day" (the labels), "summary" and
  // "d<i>" for the bar and texts of day i of the model (0 the oldest);
  // today's bar is also "today".
  void draw(const ChartModel& model) const;

  tk::Canvas canvas;

 private:
  // Lays `model` out in the canvas's width as it is now.
  static void paint(const tk::Canvas& canvas, const ChartModel& model);

  // What the chart shows, drawn anew when the canvas changes size.
  std::shared_ptr<ChartModel> shown_;
};

}  // namespace tools_daily

#endif  // QV_TOOLS_DAILY_FOCUS_CHART_H_
