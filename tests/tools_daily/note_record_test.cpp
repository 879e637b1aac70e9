// A note record's rules without any window: which colours and geometries
// are taken as they are, and how a record read from the file is repaired.
#include "tools_daily/note_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using helpers::Json;
namespace nr = tools_daily::note_record;

TEST(NoteRecordTest, ColoursAndGeometries) {
  const struct {
    std::string text;
    bool color, geometry;
  } cases[] = {
      {"#fef08a", true, false},
      {"#ABCdef", true, false},
      {"#fef08", false, false},
      {"#fef08a0", false, false},
      {"fef08a0", false, false},
      {"#gef08a", false, false},
      {"260x220", false, true},
      {"260x220+40+40", false, true},
      {"260x220-40-40", false, true},
      {"260x220+-20--5", false, true},
      {"260x220+40", false, false},
      {"260x220+40+", false, false},
      {"260x220++40+40", false, false},
      {"260X220", false, false},
      {"x220", false, false},
      {"260x", false, false},
      {"260x220 ", false, false},
      {"٢٦٠x٢٢٠", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nr::is_color(c.text), c.color) << c.text;
    EXPECT_EQ(nr::is_geometry(c.text), c.geometry) << c.text;
  }
}

TEST(NoteRecordTest, RepairKeepsWhatIsWholeAndMendsTheRest) {
  const std::string geo = "520x440";
  const struct {
    const char* what;
    std::string record;
    std::size_t position;
    std::string expected;  // "" when nothing can be shown
    bool repaired;
  } cases[] = {
      {"whole", R"({"id":"a","text":"t","color":"#fef08a","geo":"1x2+3+4"})", 0,
       R"({"id":"a","text":"t","color":"#fef08a","geo":"1x2+3+4"})", false},
      {"no geometry", R"({"id":"a","text":"t","color":"#fef08a"})", 0,
       R"({"id":"a","text":"t","color":"#fef08a"})", false},
      {"other members stay, in their place",
       R"({"x":1,"id":"a","text":"t","color":"#fef08a","y":[2]})", 0,
       R"({"x":1,"id":"a","text":"t","color":"#fef08a","y":[2]})", false},
      {"a bad colour takes the colour of its place",
       R"({"id":"a","text":"t","color":"red"})", 6,
       R"({"id":"a","text":"t","color":"#bbf7d0"})", true},
      {"no colour", R"({"id":"a","text":"t"})", 2,
       R"({"id":"a","text":"t","color":"#bfdbfe"})", true},
      {"a bad geometry", R"({"id":"a","text":"t","color":"#fef08a","geo":5})",
       0, R"({"id":"a","text":"t","color":"#fef08a","geo":"520x440"})", true},
      {"a number for text", R"({"id":"a","text":12,"color":"#fef08a"})", 0,
       R"({"id":"a","text":"12","color":"#fef08a"})", true},
      {"null text", R"({"id":"a","text":null,"color":"#fef08a"})", 0,
       R"({"id":"a","text":"","color":"#fef08a"})", true},
      {"no text", R"({"id":"a","color":"#fef08a"})", 0,
       R"({"id":"a","color":"#fef08a","text":""})", true},
      {"not an object", R"(["id","a"])", 0, "", true},
      {"a string", R"("note")", 0, "", true},
  };
  for (const auto& c : cases) {
    bool repaired = false;
    std::optional<Json> r =
        nr::repair(Json::parse(c.record), c.position, geo, repaired);
    EXPECT_EQ(repaired, c.repaired) << c.what;
    if (c.expected.empty()) {
      EXPECT_FALSE(r) << c.what;
    } else {
      ASSERT_TRUE(r) << c.what;
      EXPECT_EQ(r->dump(), Json::parse(c.expected).dump()) << c.what;
    }
  }
}

TEST(NoteRecordTest, AMissingOrEmptyIdGetsAFreshOne) {
  for (const char* record : {R"({"text":"t","color":"#fef08a"})",
                             R"({"id":"","text":"t","color":"#fef08a"})",
                             R"({"id":7,"text":"t","color":"#fef08a"})"}) {
    bool repaired = false;
    std::optional<Json> r = nr::repair(Json::parse(record), 0, "1x1", repaired);
    ASSERT_TRUE(r) << record;
    EXPECT_TRUE(repaired) << record;
    std::string id = (*r)["id"].get<std::string>();
    ASSERT_EQ(id.size(), 8u) << record;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(r->begin().key(),
              Json::parse(record).contains("id") ? "id" : "text")
        << record;
  }
}

TEST(NoteRecordTest, RowViewPointsIntoTheText) {
  const std::string text = "\n  أول سطر\nتاني";
  std::string_view row = nr::row_view(text);
  EXPECT_EQ(row, "أول سطر");
  EXPECT_GE(row.data(), text.data());
  EXPECT_LE(row.data() + row.size(), text.data() + text.size());
  EXPECT_EQ(nr::row_view(" \n "), "(فاضية)");
}

}  // namespace
