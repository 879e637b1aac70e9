#include "tools_daily/focus_chart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "helpers/widgets/page_blocks.h"
#include "theme/palette.h"
#include "toolkit/access/tree.h"
#include "toolkit/screen_scale.h"
#include "tools_daily/pomodoro.h"

namespace tools_daily {

using helpers::Json;

namespace {

namespace chr = std::chrono;

// By weekday from Sunday, as the days are called at home.
constexpr const char* DAY_NAMES[7] = {"حد",   "اتنين", "تلات", "أربع",
                                      "خميس", "جمعة",  "سبت"};

// Sizes at 96 DPI. The bars stand in slots at the right, the summary line
// ends beside them on the left.
constexpr int SLOT = 38;
constexpr int BAR = 24;
constexpr int TOP = 20;    // above the highest bar: its count
constexpr int BAR_H = 72;  // the highest bar
constexpr int BELOW = 22;  // under the base line: the day names
constexpr int GAP = 24;
constexpr int MIN_BAR = 2;  // a day with any count shows

// Far beyond any week's minutes, and printed whole by %.0f.
constexpr double MAX_MINUTES = 1e15;

std::optional<chr::sys_days> parse_day(const std::string& s) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (s.size() != 10 ||
      std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) {
    return std::nullopt;
  }
  chr::year_month_day ymd{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                          chr::day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  return chr::sys_days{ymd};
}

std::string day_text(chr::sys_days day) {
  chr::year_month_day ymd{day};
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return out;
}

std::string slot_tag(std::size_t i) { return "d" + std::to_string(i); }

}  // namespace

std::string focus_minutes(long long periods, double work_minutes) {
  double minutes = std::trunc(static_cast<double>(periods) * work_minutes);
  if (!(minutes == minutes)) minutes = 0;
  minutes = std::clamp(minutes, -MAX_MINUTES, MAX_MINUTES);
  if (minutes == 0) minutes = 0;  // no "-0" when the entry is negative
  char out[64];
  std::snprintf(out, sizeof out, "%.0f", minutes);
  return out;
}

ChartModel chart_model(const Json& stored, const std::string& today,
                       double work_minutes) {
  ChartModel model;
  auto last = parse_day(today);
  if (!last) return model;
  long long highest = 0;
  for (int back = CHART_DAYS - 1; back >= 0; --back) {
    chr::sys_days day = *last - chr::days{back};
    ChartBar bar;
    bar.date = day_text(day);
    bar.day = DAY_NAMES[chr::weekday{day}.c_encoding()];
    bar.today = back == 0;
    if (stored.is_object()) {
      auto it = stored.find(bar.date);
      if (it != stored.end() && it->is_number_integer()) {
        bar.count = Pomodoro::stored_count(*it);
      }
    }
    highest = std::max(highest, bar.count);
    model.bars.push_back(std::move(bar));
  }
  for (ChartBar& bar : model.bars) {
    if (highest > 0) {
      bar.height =
          static_cast<double>(bar.count) / static_cast<double>(highest);
    }
  }
  // Days since Saturday, the first day of the week: 0 on a Saturday.
  const unsigned into_week = (chr::weekday{*last}.c_encoding() + 1) % 7;
  const std::size_t n = model.bars.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t back = n - 1 - i;
    if (back <= into_week) {
      model.this_week += model.bars[i].count;
    } else if (back <= into_week + 7) {
      model.last_week += model.bars[i].count;
    }
  }
  model.summary =
      "الأسبوع ده: " + focus_minutes(model.this_week, work_minutes) +
      " دقيقة تركيز، واللي قبله: " +
      focus_minutes(model.last_week, work_minutes);
  return model;
}

FocusChart::FocusChart(const tk::Widget& page)
    : shown_(std::make_shared<ChartModel>()) {
  // A light background, as every tool writes it: the theme shows the
  // page's own. The canvas spans the page; the chart is drawn in its
  // middle, or from its right edge when the page is narrower.
  canvas = tk::make<tk::Canvas>(page, "canvas",
                                {{"width", tk::px(CHART_DAYS * SLOT)},
                                 {"height", tk::px(TOP + BAR_H + BELOW)},
                                 {"background", "#ffffff"},
                                 {"highlightthickness", 0}});
  canvas.pack({{"fill", "x"}, {"pady", tk::px({12, 0})}});
  tk::access::set_role(canvas, tk::access::Role::kGroup);
  canvas.bind("<Configure>",
              [c = canvas, shown = shown_](tk::Event&) { paint(c, *shown); });
}

std::string chart_description(const ChartModel& model) {
  std::string out;
  for (const ChartBar& bar : model.bars) {
    if (!out.empty()) out += "، ";
    out += bar.day + " " + bar.date + ": " + std::to_string(bar.count);
  }
  return out;
}

void FocusChart::draw(const ChartModel& model) const {
  // Read as a group named by its summary line, the bars told day by day.
  if (canvas.valid() && canvas.exists()) {
    tk::access::set_name(canvas, model.summary);
    tk::access::set_description(canvas, chart_description(model));
  }
  *shown_ = model;
  paint(canvas, *shown_);
}

void FocusChart::paint(const tk::Canvas& canvas, const ChartModel& model) {
  if (!canvas.valid() || !canvas.exists()) return;
  canvas.delete_items("all");
  const tk::Value small = helpers::tk_font(8);
  const tk::Value label = helpers::tk_font(9);
  const double slot = tk::px(SLOT);
  const double bars_w = slot * CHART_DAYS;
  // The summary's width as Tk measures its letters; joined they take no
  // more room than this.
  const double summary_w =
      model.bars.empty()
          ? 0
          : tk::double_of(tk::call({"font", "measure", label, "-displayof",
                                    canvas, model.summary}));
  const double chart_w = bars_w + tk::px(GAP) + summary_w;
  const double have = canvas.winfo_int("width");
  const double right = have >= chart_w ? (have + chart_w) / 2 : have;
  const double base = tk::px(TOP + BAR_H);
  const double bars_left = right - bars_w;

  canvas.create_item("line", {bars_left, base, right, base},
                     {{"fill", theme::LINE}, {"width", tk::px(1)}});
  // Today at the right end: the oldest of the model in the leftmost slot.
  for (std::size_t i = 0; i < model.bars.size(); ++i) {
    const ChartBar& bar = model.bars[i];
    const double mid = bars_left + slot * (static_cast<double>(i) + 0.5);
    const std::string tag = slot_tag(i);
    canvas.create_item("text", {mid, base + tk::px(4)},
                       {{"text", bar.day},
                        {"anchor", "n"},
                        {"font", label},
                        {"fill", bar.today ? theme::TEXT : theme::MUTED},
                        {"tags", std::vector<std::string>{"day", tag}}});
    if (bar.count == 0) continue;
    const double h = std::max<double>(tk::px(MIN_BAR),
                                      std::round(bar.height * tk::px(BAR_H)));
    const double half = tk::px(BAR) / 2.0;
    std::vector<std::string> tags{"bar", tag};
    if (bar.today) tags.push_back("today");
    canvas.create_item("rectangle", {mid - half, base - h, mid + half, base},
                       {{"fill", bar.today ? theme::ACCENT : theme::MUTED},
                        {"outline", ""},
                        {"tags", tags}});
    canvas.create_item("text", {mid, base - h - tk::px(2)},
                       {{"text", std::to_string(bar.count)},
                        {"anchor", "s"},
                        {"font", small},
                        {"fill", bar.today ? theme::ACCENT : theme::MUTED},
                        {"tags", std::vector<std::string>{"count", tag}}});
  }
  if (model.bars.empty()) return;
  canvas.create_item("text",
                     {bars_left - tk::px(GAP), base - tk::px(BAR_H) / 2},
                     {{"text", model.summary},
                      {"anchor", "e"},
                      {"font", label},
                      {"fill", theme::MUTED},
                      {"tags", std::vector<std::string>{"summary"}}});
}

}  // namespace tools_daily
