// Reading a damaged array or object of records member by member.
#include "helpers/store/json_salvage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using helpers::Json;
using helpers::salvage_json;

TEST(SalvageJsonTest, ADamagedMemberCostsThatMemberAlone) {
  const struct {
    const char* what;
    std::string bytes;
    const char* value;  // JSON text; "null" when nothing can be read
    bool as_is;
    std::size_t damaged;
  } cases[] = {
      {"whole", R"([{"a": 1}, 2])", R"([{"a": 1}, 2])", true, 0},
      {"a lone high surrogate, mended",
       R"([{"t": "x"}, {"t": "a\ud800b"}, {"t": "y"}])",
       R"([{"t": "x"}, {"t": "a\ufffdb"}, {"t": "y"}])", false, 1},
      {"a lone low surrogate and a pair", R"([{"t": "\udc00\ud83d\ude00"}])",
       R"([{"t": "\ufffd\ud83d\ude00"}])", false, 1},
      {"an escaped backslash before u is no escape", R"([{"t": "\\ud800"}, 1])",
       R"([{"t": "\\ud800"}, 1])", true, 0},
      {"a bad escape in the middle", R"([1, {"t": "a\qb"}, 3])", "[1, 3]",
       false, 1},
      {"invalid UTF-8 in one record",
       "[{\"t\": \"ok\"}, {\"t\": \"\xC3\x28\"}, {\"t\": \"fine\"}]",
       R"([{"t": "ok"}, {"t": "fine"}])", false, 1},
      {"a comma inside a string is no member's end",
       R"([{"t": "a, b"}, {"t": x}])", R"([{"t": "a, b"}])", false, 1},
      {"cut off in the last record", R"([{"t": "a"}, {"t": "b)",
       R"([{"t": "a"}])", false, 1},
      {"closing bracket missing", R"([{"t": "a"}, {"t": "b"})",
       R"([{"t": "a"}, {"t": "b"}])", false, 0},
      {"bytes after the end", "[1, 2] x\x01", "[1, 2]", false, 0},
      {"a trailing comma", "[1, 2, ]", "[1, 2]", false, 0},
      {"a record nested too deep",
       "[1, " + std::string(300, '[') + std::string(300, ']') + ", 2]",
       "[1, 2]", false, 1},
      {"an object's damaged member",
       R"({"a": [1], "b": "\ud800", "c": [tru], "d": []})",
       R"({"a": [1], "b": "\ufffd", "d": []})", false, 2},
      {"not JSON", "hello", "null", false, 0},
      {"a byte-order mark", "\xEF\xBB\xBF[1]", "null", false, 0},
      {"a lone scalar", R"("\ud800")", "null", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    helpers::Salvaged got = salvage_json(c.bytes);
    EXPECT_EQ(got.value, Json::parse(c.value));
    EXPECT_EQ(got.as_is, c.as_is);
    EXPECT_EQ(got.damaged, c.damaged);
  }
}

TEST(SalvageJsonTest, AnObjectKeepsItsMembersInOrder) {
  helpers::Salvaged got =
      salvage_json(R"({"z": 1, "bad": "\x", "a": 2, "m": 3})");
  EXPECT_EQ(got.value.dump(), R"({"z":1,"a":2,"m":3})");
}

TEST(SalvageJsonTest, SaysWhichMembersWereMended) {
  helpers::Salvaged got = salvage_json(R"([1, "\q", "\udc00", 2, "\ud800x"])");
  EXPECT_EQ(got.value, Json::parse(R"([1, "\ufffd", 2, "\ufffdx"])"));
  EXPECT_EQ(got.mended, (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(got.damaged, 3u);
}

}  // namespace
