// The data-file writer against the serializer it replaced (nlohmann's
// pretty printer, then LF turned into CR LF), byte for byte, on a corpus
// of what stored records may hold.
#include "helpers/json/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"

namespace {

using helpers::Json;

// The former writer, kept only as the measure of the new one.
std::string reference_dump(const Json& value) {
  std::string compact_lines =
      value.dump(1, ' ', false, Json::error_handler_t::replace);
  std::string out;
  for (char c : compact_lines) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::string written(const Json& value) {
  std::string out;
  helpers::write_json(value, out);
  return out;
}

Json nested(int depth) {
  Json v = Json::array({"floor", Json::object(), Json::array()});
  for (int d = 0; d < depth; ++d) {
    v = d % 2
            ? Json::array({v, d, Json::array()})
            : Json::object({{"level", d}, {"inner", v}, {"e", Json::object()}});
  }
  return v;
}

TEST(JsonWriterTest, SameBytesAsTheFormerWriterOnTheCorpus) {
  std::string every_control;
  for (int c = 0; c < 0x20; ++c) every_control.push_back(static_cast<char>(c));
  every_control += "\x7f\"\\/";
  std::string every_byte;
  for (int c = 1; c < 256; ++c) every_byte.push_back(static_cast<char>(c));

  const struct {
    const char* label;
    Json value;
  } corpus[] = {
      {"Arabic notes",
       Json::array({Json::object({{"id", "a1b2c3d4"},
                                  {"text", "ملاحظة اليوم\nسطر تاني ١٢٣"},
                                  {"color", "#fef08a"},
                                  {"geo", "260x220+40+40"}})})},
      {"emoji, joiners and flags",
       Json::array({"😀📌🍅", "👩‍👩‍👧‍👦", "🇪🇬",
                    "\xEF\xBB\xBF"
                    "bom inside"})},
      {"every control character", Json::array({every_control})},
      {"every byte in a value and a key",
       Json::object({{every_byte, every_byte}})},
      {"invalid UTF-8 of every kind",
       Json::array({"\x80",
                    "\xBF",
                    "\xC0\xAF",
                    "\xC1\xBF",
                    "\xC2",
                    "\xC2x",
                    "\xE0\x80\x80",
                    "\xE0\xA0",
                    "\xE0\xA0x",
                    "\xED\xA0\x80",
                    "\xED\x9F\xBF",
                    "\xEF\xBF\xBF",
                    "\xF0\x80\x80\x80",
                    "\xF0\x90\x80",
                    "\xF0\x90\x80\x80",
                    "\xF4\x8F\xBF\xBF",
                    "\xF4\x90\x80\x80",
                    "\xF5\x80",
                    "\xFE\xFF",
                    "a\xFF\xC2",
                    "\xE2\x82\xE2\x82\xAC",
                    "\xF0\x9F\x93\xF0\x9F\x93\x8C"})},
      {"empty containers everywhere",
       Json::parse(R"({"": [], "o": {}, "a": [[], {}, [[]], {"x": {}}]})")},
      {"deep but legal nesting", nested(300)},
      {"big and odd numbers",
       Json::array({std::numeric_limits<std::int64_t>::min(),
                    std::numeric_limits<std::int64_t>::max(),
                    std::numeric_limits<std::uint64_t>::max(), 0, -0.0, 0.1,
                    1.0, 1e100, -1e-308, 5e-324, 1.7976931348623157e308,
                    std::nan(""), std::numeric_limits<double>::infinity(),
                    Json::parse("123456789012345678901234567890"),
                    Json::parse("-9223372036854775809")})},
      {"scalars alone", Json(true)},
      {"null alone", Json()},
      {"a string alone", Json("\"")},
      {"binary", Json::array({Json::binary({1, 2, 255}, 42), Json::binary({}),
                              Json::binary({7})})},
  };
  for (const auto& c : corpus) {
    EXPECT_EQ(written(c.value), reference_dump(c.value)) << c.label;
  }
}

TEST(JsonWriterTest, SameBytesOnRandomStrings) {
  // Random bytes, mostly past ASCII, where UTF-8 sequences start, stop
  // and break in every way.
  std::mt19937 random(3);
  const std::string pieces[] = {"\xC2", "\xDF", "\xE0", "\xED", "\xEF", "\xF0",
                                "\xF4", "\xF5", "\x80", "\x9F", "\xA0", "\xBF",
                                "a",    "\"",   "\n",   "ب",    "😀"};
  for (int round = 0; round < 5000; ++round) {
    std::string s;
    int length = static_cast<int>(random() % 10);
    for (int k = 0; k < length; ++k) {
      if (random() % 4 == 0) {
        s.push_back(static_cast<char>(random() % 256));
      } else {
        s += pieces[random() % std::size(pieces)];
      }
    }
    Json v = Json::object({{s, Json::array({s})}});
    ASSERT_EQ(written(v), reference_dump(v)) << ::testing::PrintToString(s);
  }
}

TEST(JsonWriterTest, AppendsToTheBufferItIsGiven) {
  std::string out = "kept";
  helpers::write_json(Json::array({1}), out);
  EXPECT_EQ(out, "kept[\r\n 1\r\n]");
  EXPECT_EQ(helpers::dump_json(Json::array({1})), "[\r\n 1\r\n]");
}

}  // namespace
