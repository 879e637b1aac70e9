// The fast reader of flat records gives what nlohmann's parser gives, or
// declines; it never takes a text nlohmann refuses.
#include "helpers/json/json_records.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using helpers::Json;

// nlohmann's answer: the value, or discarded.
Json parsed(const std::string& s) {
  return Json::parse(s.begin(), s.end(), nullptr, false);
}

void expect_same_or_declined(const std::string& s, bool must_read) {
  Json fast;
  bool read = helpers::read_flat_records(s, fast);
  if (must_read) {
    EXPECT_TRUE(read) << s;
  }
  if (!read) return;
  Json slow = parsed(s);
  ASSERT_FALSE(slow.is_discarded()) << s;
  EXPECT_EQ(fast.dump(), slow.dump()) << s;  // key order included
}

TEST(FlatRecordsTest, ReadsWhatNlohmannReadsOrDeclines) {
  const struct {
    std::string text;
    bool read;
  } cases[] = {
      {"[]", true},
      {" \r\n[ ]\t", true},
      {"[{}]", true},
      {R"([{"id": "a1", "text": "سطر\nتاني \"x\" \\ \/ \t\b\f\r", "color": "#fef08a"}])",
       true},
      {"[\r\n {\r\n  \"id\": \"z\",\r\n  \"pinned\": true,\r\n  \"x\": false,"
       "\r\n  \"y\": null\r\n }\r\n]",
       true},
      {R"([{"b": "2", "a": "1"}, {"a": "1"}])", true},
      {"[{\"t\": \"📌 emoji, \xf0\x9f\x98\x80\"}]", true},
      // Declined: nlohmann's to read (or refuse).
      {R"([{"t": "\u0627"}])", false},
      {R"([{"n": 1}])", false},
      {R"([{"a": [1]}])", false},
      {R"([{"a": "1", "a": "2"}])", false},
      {R"(["text"])", false},
      {R"({"a": "1"})", false},
      {R"([{"a": "1"},])", false},
      {R"([{"a": "1"}] x)", false},
      {"[{\"a\": \"\x01\"}]", false},
      {"[{\"a\": \"\xff\"}]", false},
      {"[{\"a\": \"\xed\xa0\x80\"}]", false},  // a surrogate
      {"[{\"a\": \"\xc0\xaf\"}]", false},      // overlong
      {"[{\"a\": \"\xf4\x90\x80\x80\"}]", false},
      {"[{\"a\": \"cut", false},
      {"[{\"a\": \"\\q\"}]", false},
      {"[{\"a\" \"b\"}]", false},
      {"[{\"a\": tru}]", false},
      {"", false},
  };
  for (const auto& c : cases) {
    Json out = "untouched";
    bool read = helpers::read_flat_records(c.text, out);
    EXPECT_EQ(read, c.read) << c.text;
    if (!read) {
      EXPECT_EQ(out, "untouched") << c.text;
    }
    expect_same_or_declined(c.text, c.read);
  }
}

TEST(FlatRecordsTest, DamagedTextsAreNeverReadOtherwiseThanByNlohmann) {
  const std::string base =
      "[\r\n {\r\n  \"id\": \"a1\",\r\n  \"text\": \"شراء لبن\\nوعيش \\\"x\\\" "
      "\\\\ 📌\",\r\n  \"color\": \"#fef08a\",\r\n  \"geo\": \"260x220\",\r\n"
      "  \"on\": true\r\n },\r\n {\r\n  \"id\": \"b2\",\r\n  \"text\": \"\","
      "\r\n  \"color\": \"#bbf7d0\"\r\n }\r\n]";
  const std::string bytes = "[]{}\",:\\ntrue\x01\xd8\xff\xf0 /u";
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::string s = base;
    int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = rng() % s.size();
      switch (rng() % 3) {
        case 0:
          s[at] = bytes[rng() % bytes.size()];
          break;
        case 1:
          s.erase(at, 1);
          break;
        case 2:
          s.insert(at, 1, bytes[rng() % bytes.size()]);
          break;
      }
    }
    expect_same_or_declined(s, false);
  }
}

TEST(FlatRecordsTest, ARecordOfManyMembersIsLeftToNlohmann) {
  std::string s = "[{";
  for (int i = 0; i < 100; ++i) {
    if (i > 0) s += ",";
    s += "\"k" + std::to_string(i) + "\": \"v\"";
  }
  s += "}]";
  Json out;
  EXPECT_FALSE(helpers::read_flat_records(s, out));
  Json whole;
  EXPECT_TRUE(helpers::parse_json(s, whole));
  EXPECT_EQ(whole[0].size(), 100u);
}

}  // namespace
