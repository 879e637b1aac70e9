// The four tools that keep a data file, as rows for tests that do the same
// to each: build it on a page, make one change that saves, and look at its
// data file and at what it holds in memory.
#ifndef QV_TESTS_TOOLS_DAILY_DATA_TOOLS_H_
#define QV_TESTS_TOOLS_DAILY_DATA_TOOLS_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"
#include "helpers/widgets/data_file.h"
#include "tools_daily/converter.h"
#include "tools_daily/pomodoro.h"
#include "tools_daily/quick_launcher.h"
#include "tools_daily/sticky_notes.h"

namespace qvtest {

struct DataTool {
  const char* file;
  // A content the tool takes as it is.
  std::string good;
  // Contents of the right kind of JSON that the tool cannot take as they
  // are (another shape, records to repair or leave out).
  std::vector<std::string> misshapen;
  // Whether a failed save ends the handler that saved (it throws).
  bool throws;
  std::function<void(const tk::Widget& page)> build;
  // One change that saves, as a user (or a download) makes it.
  std::function<void()> change;
  std::function<const helpers::DataFile&()> data_file;
  // What the tool holds, as a save now would write it.
  std::function<helpers::Json()> held;
};

// Owns the tools that the rows build. A row's build drops every tool built
// before, so the page must be cleared first: the old widgets' callbacks
// point at the old tools.
class DataTools {
 public:
  // The calendar day the tools take for today (the pomodoro's clock and
  // the converter's stored rates agree on it).
  static constexpr double kNoon = 1773489600.0;  // 2026-03-14 12:00 UTC
  static constexpr const char* kToday = "2026-03-14";

  std::vector<DataTool> rows() {
    using helpers::Json;
    return {
        {"notes.json",
         R"([{"id": "a1", "text": "شراء لبن", "color": "#fef08a"}])",
         {R"({"id": "a1", "text": "x"})",
          R"([1, {"id": "aa", "text": "t", "color": "#bbf7d0"}])",
          R"([{"id": "a1", "text": 7, "color": "#fef08a"}])"},
         true,
         [this](const tk::Widget& page) {
           reset();
           notes_ = std::make_unique<tools_daily::StickyNotes>();
           notes_->build(page);
         },
         [this] { notes_->new_(); },
         [this]() -> const helpers::DataFile& { return notes_->data_file; },
         [this] { return notes_->notes; }},
        {"pomodoro.json",
         R"({"2026-03-13": 4})",
         {"[1, 2]", R"("2026-03-13")"},
         false,
         [this](const tk::Widget& page) {
           reset();
           pomodoro_ = std::make_unique<tools_daily::Pomodoro>();
           pomodoro_->now = [] { return kNoon; };
           pomodoro_->tone = [](int, int) { return true; };
           pomodoro_->build(page);
         },
         [this] {
           // A work period ran out (only work periods are counted).
           pomodoro_->reset();
           pomodoro_->finished();
         },
         [this]() -> const helpers::DataFile& { return pomodoro_->data_file; },
         [this] {
           // A save writes today's count over the file's other days.
           Json counts = pomodoro_->data_file.read();
           if (!counts.is_object()) counts = Json::object();
           counts[kToday] = pomodoro_->today_count;
           return counts;
         }},
        {"launcher.json",
         R"({"الشغل": ["https://a.example/"]})",
         {R"(["https://a.example/"])", R"({"الشغل": "https://a.example/"})",
          R"({"الشغل": ["https://a.example/", 3]})"},
         true,
         [this](const tk::Widget& page) {
           reset();
           launcher_ = std::make_unique<tools_daily::QuickLauncher>();
           launcher_->build(page);
         },
         [this] {
           launcher_->add("https://b.example/" + std::to_string(++changes_));
         },
         [this]() -> const helpers::DataFile& { return launcher_->data_file; },
         [this] { return launcher_->data; }},
        {"rates.json",
         R"({"date": "2026-03-14", "rates": {"USD": 1, "EGP": 48.5}})",
         {"[1, 2]", R"({"date": "2026-03-14", "rates": {"USD": "1"}})",
          R"({"date": 20260314, "rates": {"USD": 1}})"},
         true,
         [this](const tk::Widget& page) {
           reset();
           converter_ = std::make_unique<tools_daily::Converter>();
           converter_->today = [] { return std::string(kToday); };
           // Nothing answers there: a download the build starts fails.
           converter_->service = "https://127.0.0.1:1";
           converter_->build(page);
         },
         [this] {
           // A download arrived.
           converter_->got_rates(helpers::Outcome<Json>(
               Json{{"USD", 1}, {"EGP", 50 + ++changes_}}));
         },
         [this]() -> const helpers::DataFile& { return converter_->data_file; },
         [this] { return converter_->rates; }},
    };
  }

  void reset() {
    notes_.reset();
    pomodoro_.reset();
    launcher_.reset();
    converter_.reset();
  }

 private:
  std::unique_ptr<tools_daily::StickyNotes> notes_;
  std::unique_ptr<tools_daily::Pomodoro> pomodoro_;
  std::unique_ptr<tools_daily::QuickLauncher> launcher_;
  std::unique_ptr<tools_daily::Converter> converter_;
  int changes_ = 0;
};

}  // namespace qvtest

#endif  // QV_TESTS_TOOLS_DAILY_DATA_TOOLS_H_
