// Converter through real Tk: the page, the kinds and their defaults, the
// conversions and their formatting, and the exchange rates against real
// local HTTPS servers (a good reply, bad replies, a stalled server, no
// server), with rates.json in a scratch data folder and a fixed "today".
#include "tools_daily/converter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/held_reply.h"
#include "support/page_fixture.h"
#include "support/test_env.h"
#include "support/test_server.h"
#include "toolkit/interp.h"
#include "toolkit/widgets.h"

namespace {

namespace fs = std::filesystem;
using helpers::Json;
using tools_daily::Converter;
using Strings = std::vector<std::string>;

// The local servers, with the rates service pointed at the HTTPS one
// before anything reads the setting.
class RatesEnvironment : public qvtest::SiteEnvironment {
 public:
  void SetUp() override {
    SiteEnvironment::SetUp();
    platform::set_env("QORVANE_RATES_URL", server().url());
  }
  static RatesEnvironment& get() {
    return static_cast<RatesEnvironment&>(SiteEnvironment::get());
  }
};

::testing::Environment* const kRates =
    ::testing::AddGlobalTestEnvironment(new RatesEnvironment);

const std::string kToday = "2026-03-14";
const std::string kYesterday = "2026-03-13";

const std::string kWaiting = "...";
const std::string kMissing = "—";
const std::string kOfflineStale = "مفيش نت — بنستخدم آخر أسعار متسجلة";
const std::string kOfflineEmpty = "مفيش نت ومفيش أسعار متسجلة لسه";

// A reply as the rates service gives it: members besides `rates` that
// the tool must not need.
const std::string kGoodReply = R"({"result": "success", "base_code": "USD",
  "time_last_update_utc": "Sat, 14 Mar 2026 00:02:31 +0000",
  "rates": {"USD": 1, "EGP": 48.5, "EUR": 0.92, "XAU": 0.0004}})";
// How rates.json holds that reply's record on kToday, byte for byte.
const std::string kGoodFile =
    "{\r\n \"date\": \"2026-03-14\",\r\n \"rates\": {\r\n  \"USD\": 1,\r\n"
    "  \"EGP\": 48.5,\r\n  \"EUR\": 0.92,\r\n  \"XAU\": 0.0004\r\n }\r\n}";
const std::string kStaleFile =
    R"({"date": "2026-03-13", "rates": {"USD": 1, "EGP": 40}})";

std::string cur(const std::string& code) {
  for (const auto& c : tools_daily::conversion::CURRENCIES) {
    if (c.code == code) return code + " — " + std::string(c.name);
  }
  return code + " — ?";
}

std::string rate_line(const std::string& a, const std::string& r,
                      const std::string& b, const std::string& day) {
  return "1 " + a + " = " + r + " " + b + "  —  أسعار يوم " + day;
}

using qvtest::pump_until;

// Processes events until `polls` poll intervals have gone by.
void pump_polls(int polls) {
  qvtest::pump_for(std::chrono::milliseconds(polls * helpers::POLL_MS));
}

class ConverterTest : public qvtest::PageTest {
 protected:
  void SetUp() override {
    qvtest::PageTest::SetUp();
    server().set_handler(qvtest::reply(200, kGoodReply));
  }
  void TearDown() override {
    tool_.reset();
    qvtest::TkTest::TearDown();
  }

  static qvtest::HttpsTestServer& server() {
    return RatesEnvironment::get().server();
  }

  // Builds a fresh tool on the page, as a program start does. Without
  // `service` it asks the rates service the environment names.
  Converter& start(const std::optional<std::string>& service = std::nullopt) {
    clear_page();
    tool_.reset();
    tool_ = std::make_unique<Converter>();
    tool_->today = [this] { return today_; };
    if (service) tool_->service = *service;
    tool_->build(page_);
    return *tool_;
  }

  std::string result() const { return tool_->result.cget("text"); }
  std::string note() const { return tool_->note.cget("text"); }

  // As a user picks from the lists.
  void pick(const tk::Combobox& list, const std::string& label) {
    list.set(label);
    list.event_generate("<<ComboboxSelected>>");
  }
  void pick_kind(const std::string& kind) { pick(tool_->kind_sel, kind); }
  void pick_units(const std::string& from, const std::string& to) {
    pick(tool_->from_sel, from);
    pick(tool_->to_sel, to);
  }
  std::pair<std::string, std::string> units() const {
    return {tool_->from_sel.get(), tool_->to_sel.get()};
  }

  fs::path file() const { return data_dir() / "rates.json"; }
  void store(const std::string& bytes) {
    fs::create_directories(data_dir());
    qvtest::write_file(file(), bytes);
  }
  std::optional<std::string> stored() const {
    return qvtest::read_file(file());
  }
  std::optional<std::string> kept_aside() const {
    return qvtest::read_file(data_dir() / "rates.json.bad");
  }

  std::unique_ptr<Converter> tool_;
  std::string today_ = kToday;
};

TEST_F(ConverterTest, PageAsBuilt) {
  store(R"({"date": "2026-03-14", "rates": {"USD": 1, "EGP": 48.5}})");
  Converter& t = start();
  std::vector<tk::Widget> parts = page_.children();
  ASSERT_EQ(parts.size(), 6u);  // title, description, kind row, amount
                                // row, result, note
  EXPECT_EQ(parts[0].cget("text"), "محول الوحدات والعملات");
  EXPECT_EQ(parts[1].cget("text"),
            "حوّل بين العملات (بأسعار النهارده من النت) والطول والوزن "
            "ومساحات الأراضي (فدان، قيراط، سهم) والحرارة.");

  // Packed from the right edge: label, then the kind list.
  Strings kind_row = tk::call_list({"pack", "slaves", parts[2]});
  ASSERT_EQ(kind_row.size(), 2u);
  EXPECT_EQ(kind_row[0], tk::Widget(parts[2].children()[0]).path());
  EXPECT_EQ(parts[2].children()[0].cget("text"), "النوع:");
  EXPECT_EQ(kind_row[1], t.kind_sel.path());
  EXPECT_EQ(t.kind_sel.cget("state"), "readonly");
  EXPECT_EQ(t.kind_sel.cget("width"), "12");
  EXPECT_EQ(t.kind_sel.cget("justify"), "right");
  EXPECT_EQ(t.kind_sel.values(),
            (Strings{"العملات", "الطول", "الوزن", "المساحة", "الحجم",
                     "البيانات", "الحرارة"}));
  EXPECT_EQ(t.kind_sel.get(), "العملات");

  // From the right edge: amount, from-unit, the swap button, to-unit.
  Strings line = tk::call_list({"pack", "slaves", parts[3]});
  ASSERT_EQ(line.size(), 4u);
  tk::Widget entry = *tk::widget_for_path(line[0]);
  EXPECT_EQ(entry.widget_command(), "ttk::entry");
  EXPECT_EQ(entry.cget("textvariable"), t.amount.name());
  EXPECT_EQ(entry.cget("width"), "14");
  EXPECT_EQ(entry.cget("justify"), "center");
  EXPECT_EQ(tk::split_list(entry.cget("font")), (Strings{"Segoe UI", "16"}));
  EXPECT_EQ(line[1], t.from_sel.path());
  tk::Widget button = *tk::widget_for_path(line[2]);
  EXPECT_EQ(button.cget("text"), "⇄");
  EXPECT_EQ(button.cget("width"), "3");
  EXPECT_EQ(line[3], t.to_sel.path());
  for (const tk::Combobox& list : {t.from_sel, t.to_sel}) {
    EXPECT_EQ(list.cget("state"), "readonly");
    EXPECT_EQ(list.cget("width"), "20");
    EXPECT_EQ(list.cget("justify"), "right");
    EXPECT_EQ(tk::split_list(list.cget("font")), (Strings{"Segoe UI", "11"}));
  }
  EXPECT_EQ(t.amount.get(), "100");

  EXPECT_EQ(t.result.widget_command(), "label");
  EXPECT_EQ(tk::split_list(t.result.cget("font")),
            (Strings{"Segoe UI Semibold", "26"}));
  EXPECT_EQ(t.note.widget_command(), "ttk::label");
  EXPECT_EQ(t.note.cget("style"), "Desc.TLabel");

  // Currency defaults: US dollar to Egyptian pound.
  EXPECT_EQ(units(), std::make_pair(cur("USD"), cur("EGP")));
  EXPECT_EQ(result(), "4,850  جنيه مصري");
  EXPECT_EQ(note(), rate_line("USD", "48.5000", "EGP", kToday));

  // The button swaps; the amount entry recomputes on every write.
  tk::call({button, "invoke"});
  EXPECT_EQ(result(), "2.0619  دولار أمريكي");
  t.amount.set("97");
  EXPECT_EQ(result(), "2  دولار أمريكي");
}

TEST_F(ConverterTest, EachKindListsItsUnitsAndStartsFromItsDefaults) {
  store(R"({"date": "2026-03-14", "rates": {"USD": 1, "EGP": 48.5}})");
  Converter& t = start();
  Strings currencies;
  for (const char* code : {"EGP", "USD", "EUR", "SAR", "AED", "KWD", "QAR",
                           "OMR", "BHD", "JOD", "GBP", "TRY", "CNY", "MAD"}) {
    currencies.push_back(cur(code));
  }
  EXPECT_EQ(currencies.front(), "EGP — جنيه مصري");
  struct Case {
    const char* kind;
    Strings labels;
    std::pair<std::string, std::string> defaults;
  };
  const Case cases[] = {
      {"الطول",
       {"متر", "سنتيمتر", "مليمتر", "كيلومتر", "بوصة", "قدم", "ياردة", "ميل"},
       {"متر", "سنتيمتر"}},
      {"الوزن",
       {"كيلو", "جرام", "طن", "رطل (باوند)", "أوقية", "قيراط ذهب"},
       {"كيلو", "جرام"}},
      {"المساحة",
       {"متر مربع", "فدان", "قيراط (أرض)", "سهم", "هكتار", "كيلومتر مربع",
        "قدم مربع"},
       {"متر مربع", "فدان"}},
      {"الحجم", {"لتر", "مللي", "متر مكعب", "جالون أمريكي"}, {"لتر", "مللي"}},
      {"البيانات",
       {"ميجابايت", "كيلوبايت", "جيجابايت", "تيرابايت"},
       {"ميجابايت", "كيلوبايت"}},
      {"الحرارة", {"سيلزيوس", "فهرنهايت", "كلفن"}, {"سيلزيوس", "فهرنهايت"}},
      {"العملات", currencies, {cur("USD"), cur("EGP")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Whatever was picked before, a new kind starts from its defaults.
    Strings before = t.labels();
    pick_units(before.back(), before[before.size() - 2]);
    pick_kind(c.kind);
    EXPECT_EQ(t.labels(), c.labels);
    EXPECT_EQ(t.from_sel.values(), c.labels);
    EXPECT_EQ(t.to_sel.values(), c.labels);
    EXPECT_EQ(units(), c.defaults);
  }
}

TEST_F(ConverterTest, Conversions) {
  // SAR's rate is 0 and MAD has none.
  store(R"({"date": "2026-03-14", "rates": {"USD": 1, "EGP": 48.5,
            "EUR": 0.92, "TRY": 1234.5, "SAR": 0}})");
  start();
  const std::string kKept = "(the note before)";
  struct Case {
    const char* kind;
    std::string from, to, amount;
    std::string result;
    std::string note;  // "" for a cleared note
  };
  const Case cases[] = {
      {"الطول", "متر", "سنتيمتر", "100", "10,000  سنتيمتر", ""},
      {"الطول", "متر", "سنتيمتر", "1,000", "100,000  سنتيمتر", ""},
      {"الطول", "متر", "سنتيمتر", "", "0  سنتيمتر", ""},
      {"الطول", "متر", "سنتيمتر", "مية", "0  سنتيمتر", ""},
      {"الطول", "بوصة", "قدم", "12", "1  قدم", ""},
      {"الطول", "ميل", "كيلومتر", "3", "4.828  كيلومتر", ""},
      {"الحرارة", "سيلزيوس", "فهرنهايت", "100", "212  فهرنهايت", ""},
      {"الحرارة", "فهرنهايت", "سيلزيوس", "-40", "-40  سيلزيوس", ""},
      {"الحرارة", "كلفن", "سيلزيوس", "0", "-273.15  سيلزيوس", ""},
      {"الحرارة", "فهرنهايت", "سيلزيوس", "100", "37.7778  سيلزيوس", ""},
      {"الحرارة", "سيلزيوس", "سيلزيوس", "-0.00001", "0  سيلزيوس", ""},
      {"المساحة", "فدان", "قيراط (أرض)", "1", "23.9999  قيراط (أرض)", ""},
      {"المساحة", "فدان", "متر مربع", "1000", "4,200,830  متر مربع", ""},
      {"البيانات", "ميجابايت", "كيلوبايت", "1", "1,024  كيلوبايت", ""},
      {"البيانات", "تيرابايت", "ميجابايت", "1", "1,048,576  ميجابايت", ""},
      {"الوزن", "رطل (باوند)", "جرام", "1", "453.5924  جرام", ""},
      {"الحجم", "جالون أمريكي", "لتر", "2", "7.5708  لتر", ""},
      {"العملات", cur("USD"), cur("EGP"), "100", "4,850  جنيه مصري",
       rate_line("USD", "48.5000", "EGP", kToday)},
      {"العملات", cur("EUR"), cur("USD"), "1", "1.087  دولار أمريكي",
       rate_line("EUR", "1.0870", "USD", kToday)},
      {"العملات", cur("USD"), cur("TRY"), "2", "2,469  ليرة تركي",
       rate_line("USD", "1,234.5000", "TRY", kToday)},
      {"العملات", cur("EGP"), cur("SAR"), "5", "0  ريال سعودي",
       rate_line("EGP", "0.0000", "SAR", kToday)},
      {"العملات", cur("MAD"), cur("EGP"), "1", kMissing, kKept},
      {"العملات", cur("USD"), cur("MAD"), "1", kMissing, kKept},
      {"العملات", cur("SAR"), cur("EGP"), "1", kMissing, kKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.amount + " " + c.from + " -> " +
                 c.to);
    pick_kind(c.kind);
    pick_units(c.from, c.to);
    tool_->note.configure({{"text", kKept}});
    tool_->amount.set(c.amount);
    EXPECT_EQ(result(), c.result);
    EXPECT_EQ(note(), c.note);
  }
}

TEST_F(ConverterTest, SwappingTwiceRestoresThePair) {
  store(R"({"date": "2026-03-14", "rates": {"USD": 1, "EGP": 48.5}})");
  Converter& t = start();
  struct Case {
    const char* kind;
    std::string swapped;
    std::string swapped_result;
    std::string result;
  };
  const Case cases[] = {
      {"الطول", "سنتيمتر", "1  متر", "10,000  سنتيمتر"},
      {"الحرارة", "فهرنهايت", "37.7778  سيلزيوس", "212  فهرنهايت"},
      {"العملات", cur("EGP"), "2.0619  دولار أمريكي", "4,850  جنيه مصري"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    pick_kind(c.kind);
    auto defaults = units();
    t.swap();
    EXPECT_EQ(units(), std::make_pair(defaults.second, defaults.first));
    EXPECT_EQ(units().first, c.swapped);
    EXPECT_EQ(result(), c.swapped_result);
    t.swap();
    EXPECT_EQ(units(), defaults);
    EXPECT_EQ(result(), c.result);
    EXPECT_EQ(t.amount.get(), "100");
  }
}

TEST_F(ConverterTest, FirstStartWithoutNetwork) {
  start(qvtest::refused_url());
  EXPECT_EQ(result(), kWaiting);
  EXPECT_EQ(note(), "");
  ASSERT_TRUE(pump_until([&] { return note() == kOfflineEmpty; }));
  EXPECT_EQ(result(), kWaiting);
  pick_kind("الطول");
  EXPECT_EQ(result(), "10,000  سنتيمتر");
  EXPECT_EQ(note(), "");
  EXPECT_FALSE(stored().has_value());
}

TEST_F(ConverterTest, FailedDownloadsSayOfflineAndKeepWhatIsStored) {
  qvtest::StallServer& stall = RatesEnvironment::get().stall();
  // The server lives as long as the test program: count from here.
  const int asked_before = stall.requests();
  struct Case {
    const char* what;
    std::function<std::string()> service;
    std::optional<std::string> file;
    std::string first_result, first_note, offline;
    // After the next change of the amount.
    std::string later_result, later_note;
  };
  const std::string yesterdays_line =
      rate_line("USD", "40.0000", "EGP", kYesterday);
  const Case cases[] = {
      {"no server, nothing stored", qvtest::refused_url, std::nullopt, kWaiting,
       "", kOfflineEmpty, kWaiting, kOfflineEmpty},
      {"no server, rates of yesterday", qvtest::refused_url, kStaleFile,
       "4,000  جنيه مصري", yesterdays_line, kOfflineStale, "400  جنيه مصري",
       yesterdays_line},
      {"a server that never answers, rates of yesterday",
       [&stall] { return stall.url(); }, kStaleFile, "4,000  جنيه مصري",
       yesterdays_line, kOfflineStale, "400  جنيه مصري", yesterdays_line},
      // A record is held, though it has no rates to compute with.
      {"no server, a record of a date alone", qvtest::refused_url,
       R"({"date": "2026-03-13"})", kWaiting, "", kOfflineStale, kWaiting,
       kOfflineStale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_dir());
    if (c.file) store(*c.file);
    start(c.service());
    EXPECT_EQ(result(), c.first_result);
    EXPECT_EQ(note(), c.first_note);
    ASSERT_TRUE(pump_until([&] { return note() != c.first_note; }));
    EXPECT_EQ(note(), c.offline);
    EXPECT_EQ(result(), c.first_result);
    EXPECT_EQ(stored(), c.file);
    // The next change computes again from what is stored.
    tool_->amount.set("10");
    EXPECT_EQ(result(), c.later_result);
    EXPECT_EQ(note(), c.later_note);
  }
  EXPECT_EQ(stall.requests() - asked_before, 1)
      << "the stalled server was asked once";
}

TEST_F(ConverterTest, AGoodReplyIsStoredAndUsed) {
  Converter& t = start();  // the rates service of the environment
  EXPECT_EQ(result(), kWaiting);
  ASSERT_TRUE(pump_until([&] { return result() != kWaiting; }));
  EXPECT_EQ(result(), "4,850  جنيه مصري");
  EXPECT_EQ(note(), rate_line("USD", "48.5000", "EGP", kToday));
  EXPECT_EQ(stored(), kGoodFile);
  EXPECT_EQ(t.rates, Json::parse(kGoodFile));

  std::vector<qvtest::SeenRequest> seen = server().seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/v6/latest/USD");
  EXPECT_EQ(seen[0].user_agent, "") << "no headers of the tool's own";

  // A currency the service lists but the table does not stays stored.
  pick_kind("العملات");
  pick_units(cur("EUR"), cur("EGP"));
  EXPECT_EQ(result(), "5,271.7391  جنيه مصري");
}

// Downloaded rates that cannot be stored are used all the same. (How the
// page says that the save failed: data_files_test.cpp.)
TEST_F(ConverterTest, NewRatesAreUsedEvenWhenTheyCannotBeStored) {
  fs::create_directories(data_dir() / "rates.json.tmp" / "x");
  Converter& t = start();
  ASSERT_TRUE(pump_until([&] { return result() != kWaiting; }));
  EXPECT_EQ(result(), "4,850  جنيه مصري");
  EXPECT_EQ(note(), rate_line("USD", "48.5000", "EGP", kToday));
  EXPECT_EQ(t.rates, Json::parse(kGoodFile));
  EXPECT_FALSE(stored().has_value());
}

TEST_F(ConverterTest, ABadReplyIsRefusedAndTheStoredRatesStay) {
  struct Case {
    const char* what;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {"a negative rate", 200, R"({"rates": {"USD": 1, "EGP": -48.5}})"},
      {"a zero rate", 200, R"({"rates": {"USD": 1, "EGP": 0}})"},
      {"a rate as text", 200, R"({"rates": {"USD": 1, "EGP": "48.5"}})"},
      {"a rate of null", 200, R"({"rates": {"USD": 1, "EGP": null}})"},
      {"a rate too large for a number", 200,
       R"({"rates": {"USD": 1, "EGP": 1e999}})"},
      {"no US dollar", 200, R"({"rates": {"EGP": 48.5}})"},
      {"no rates at all", 200, R"({"rates": {}})"},
      {"rates as a list", 200, R"({"rates": [1, 48.5]})"},
      {"no rates member", 200, R"({"result": "error"})"},
      {"a list for a reply", 200, R"([{"rates": {"USD": 1}}])"},
      {"not JSON", 200, "<html>busy</html>"},
      {"good rates nested far too deep", 200,
       R"({"rates": {"USD": 1, "EGP": 48.5}, "x": )" +
           std::string(100000, '[') + std::string(100000, ']') + "}"},
      {"an error status", 503, R"({"rates": {"USD": 1, "EGP": 48.5}})"},
      {"good rates past the size limit", 200,
       R"({"rates": {"USD": 1, "EGP": 48.5}, "x": ")" +
           std::string(tools_daily::Converter::MAX_REPLY_BYTES, 'x') + "\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store(kStaleFile);
    server().set_handler(qvtest::reply(c.status, c.body));
    start();
    ASSERT_TRUE(pump_until([&] { return note() == kOfflineStale; }));
    EXPECT_EQ(server().seen().size(), 1u);
    EXPECT_EQ(result(), "4,000  جنيه مصري");
    EXPECT_EQ(stored(), kStaleFile);
    EXPECT_FALSE(kept_aside().has_value());
  }
}

TEST_F(ConverterTest, RatesOfTodaySendNoRequest) {
  const std::string todays =
      R"({"date": "2026-03-14", "rates": {"USD": 1, "EGP": 48.5}})";
  store(todays);
  server().set_handler(qvtest::reply(200, kGoodReply));
  Converter& t = start();
  EXPECT_EQ(result(), "4,850  جنيه مصري");

  // A second page on the next day does ask; once its reply is in, the
  // server has seen that request alone.
  tk::Widget other_page = tk::make(root_, "frame");
  Converter next_day;
  next_day.today = [] { return std::string("2026-03-15"); };
  next_day.build(other_page);
  ASSERT_TRUE(pump_until(
      [&] { return next_day.rates.value("date", "") == "2026-03-15"; }));
  pump_polls(2);
  EXPECT_EQ(server().seen().size(), 1u);
  EXPECT_EQ(note(), rate_line("USD", "48.5000", "EGP", kToday));
  EXPECT_EQ(t.rates, Json::parse(todays));
}

TEST_F(ConverterTest, StoredContentThatIsNoRecord) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string first_result;
    bool kept;  // copied aside before the download replaced it
  };
  const Case cases[] = {
      {"a list", "[1, 2]", kWaiting, true},
      {"a text", "\"rates\"", kWaiting, true},
      {"null", "null", kWaiting, true},
      {"not JSON", "{\"date\": ", kWaiting, true},
      {"a rate as text",
       R"({"date": "2026-03-13", "rates": {"USD": "1", "EGP": 48.5}})",
       kWaiting, true},
      {"rates as a list", R"({"date": "2026-03-13", "rates": [1]})", kWaiting,
       true},
      {"a date that is a number",
       R"({"date": 20260313, "rates": {"USD": 1, "EGP": 48.5}})", kWaiting,
       true},
      {"nested far too deep",
       R"({"date": "2026-03-13", "rates": {"USD": 1, "EGP": 48.5}, "x": )" +
           std::string(100000, '[') + std::string(100000, ']') + "}",
       kWaiting, true},
      {"an empty file", "", kWaiting, false},
      {"an empty object", "{}", kWaiting, false},
      {"rates without their date", R"({"rates": {"USD": 1, "EGP": 48.5}})",
       kMissing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_dir());
    store(c.bytes);
    start();
    EXPECT_EQ(result(), c.first_result);
    ASSERT_TRUE(pump_until([&] { return stored() == kGoodFile; }));
    EXPECT_EQ(result(), "4,850  جنيه مصري");
    EXPECT_EQ(kept_aside(), c.kept ? std::optional(c.bytes) : std::nullopt);
  }
}

TEST_F(ConverterTest, AClosedPageOrAGoneToolStoresNothing) {
  enum class Gone { page, tool };
  for (Gone gone : {Gone::page, Gone::tool}) {
    SCOPED_TRACE(gone == Gone::page ? "page closed" : "tool object gone");
    fs::remove_all(data_dir());
    qvtest::HeldReply held;
    server().set_handler(held.handler(kGoodReply));
    start();
    ASSERT_TRUE(pump_until([&] { return server().seen().size() == 1; }));
    if (gone == Gone::page) {
      clear_page();
    } else {
      tool_.reset();
    }
    held.open();
    ASSERT_TRUE(pump_until([&] { return held.answered(); }));
    pump_polls(4);
    EXPECT_FALSE(stored().has_value());
    server().set_handler(qvtest::reply(200, kGoodReply));
  }
}

}  // namespace
