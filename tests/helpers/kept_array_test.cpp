// The data file put together from kept pieces is the writer's text for the
// whole array, byte for byte, whatever changed the array in between; and a
// change to one record makes only that record's bytes again.
#include "helpers/store/kept_array.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "helpers/json/json_writer.h"
#include "helpers/store/json_store.h"

namespace {

using helpers::Json;
using helpers::KeptArray;

Json note(const std::string& id, const std::string& text,
          const std::string& color = "#fef08a") {
  Json n = Json::object();
  n["id"] = id;
  n["text"] = text;
  n["color"] = color;
  n["geo"] = "260x220+40+40";
  return n;
}

Json start_notes() {
  Json a = Json::array();
  a.push_back(note("a1", "ملاحظة أولى\nسطر تاني 📌"));
  a.push_back(note("b2", "quotes \" and \\ and \t tab\r\n"));
  a.push_back(note("c3", std::string("ctl \x01\x1f end") + "\x7f"));
  a.push_back(note("d4", "bad \xff\xfe utf-8 \xe0\x80 cut"));
  Json extra = note("e5", "");
  extra["pinned"] = true;
  extra["size"] = 12;
  extra["ratio"] = 1.5;
  extra["tags"] = Json::array({"x", Json::object({{"k", nullptr}})});
  a.push_back(extra);
  a.push_back(note("f6", "last one"));
  return a;
}

std::string text_of(const KeptArray& kept) {
  std::string out;
  kept.text(out);
  return out;
}

TEST(KeptArrayTest, EveryChangeGivesTheWritersBytes) {
  const struct {
    const char* label;
    std::function<void(Json&)> change;
  } cases[] = {
      {"nothing", [](Json&) {}},
      {"a letter in a middle note",
       [](Json& a) { a[2]["text"] = a[2]["text"].get<std::string>() + "x"; }},
      {"the first note's text", [](Json& a) { a[0]["text"] = "أول"; }},
      {"the last note's colour", [](Json& a) { a[5]["color"] = "#bbf7d0"; }},
      {"a geometry", [](Json& a) { a[1]["geo"] = "300x200-5+-20"; }},
      {"a note appended", [](Json& a) { a.push_back(note("g7", "new")); }},
      {"the first deleted", [](Json& a) { a.erase(0); }},
      {"a middle one deleted", [](Json& a) { a.erase(3); }},
      {"the last deleted", [](Json& a) { a.erase(a.size() - 1); }},
      {"all deleted", [](Json& a) { a = Json::array(); }},
      {"two swapped",
       [](Json& a) {
         Json t = a[1];
         a[1] = a[4];
         a[4] = t;
       }},
      {"the last moved to the front",
       [](Json& a) {
         Json t = a.back();
         a.erase(a.size() - 1);
         a.insert(a.begin(), t);
       }},
      {"a text that spells its own escapes",
       [](Json& a) { a[1]["text"] = R"(quotes \" and \\ and \t tab\r\n)"; }},
      {"a text that runs on into the next member's bytes",
       [](Json& a) { a[5]["text"] = "last one\",\r\n  \"color\": \"#fef08a"; }},
      {"a text cut short by one byte",
       [](Json& a) { a[5]["text"] = "last on"; }},
      {"U+FFFD in place of the invalid bytes",
       [](Json& a) {
         a[3]["text"] = "bad \xEF\xBF\xBD\xEF\xBF\xBD utf-8 \xEF\xBF\xBD cut";
       }},
      {"a control byte for its escape's letters",
       [](Json& a) { a[2]["text"] = "ctl \\u0001\x1f end\x7f"; }},
      {"a number for a float", [](Json& a) { a[4]["size"] = 12.0; }},
      {"a member added", [](Json& a) { a[0]["extra"] = "z"; }},
      {"a member removed", [](Json& a) { a[4].erase("tags"); }},
      {"a key renamed with the same value",
       [](Json& a) {
         a[5].erase("geo");
         a[5]["geō"] = "260x220+40+40";
       }},
      {"a record that is no object", [](Json& a) { a[2] = "just text"; }},
  };
  for (const auto& c : cases) {
    Json notes = start_notes();
    KeptArray kept;
    kept.sync(notes);
    ASSERT_EQ(text_of(kept), helpers::dump_json(notes)) << c.label;
    c.change(notes);
    kept.sync(notes);
    EXPECT_EQ(text_of(kept), helpers::dump_json(notes)) << c.label;
    // A second sync finds nothing to do.
    EXPECT_TRUE(kept.sync(notes).none()) << c.label;
  }
}

TEST(KeptArrayTest, AKeyMakesOnlyItsNoteAgain) {
  Json notes = Json::array();
  for (int i = 0; i < 50; ++i)
    notes.push_back(note("n" + std::to_string(i), "نص"));
  KeptArray kept;
  kept.sync(notes);
  std::vector<std::uint64_t> before;
  for (std::size_t i = 0; i < kept.size(); ++i) before.push_back(kept.stamp(i));
  notes[20]["text"] = "نص جديد";
  KeptArray::Change c = kept.sync(notes);
  EXPECT_EQ(c.head, 20u);
  EXPECT_EQ(c.old_end, 21u);
  EXPECT_EQ(c.new_end, 21u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept.stamp(i) == before[i], i != 20) << i;
  }
  // A deletion keeps every other note's piece, moved up by one.
  notes.erase(5);
  c = kept.sync(notes);
  EXPECT_EQ(c.head, 5u);
  EXPECT_EQ(c.old_end, 6u);
  EXPECT_EQ(c.new_end, 5u);
  EXPECT_EQ(kept.stamp(5), before[6]);
  EXPECT_EQ(text_of(kept), helpers::dump_json(notes));
}

TEST(KeptArrayTest, RandomChangesStayByteIdentical) {
  std::mt19937 rng(35);
  const std::vector<std::string> bits = {
      "ا", "ب", " ",    "\n", "\"",  "\\",       "\t",    "\x01",
      "x", "📌", "\xff", "\r", "\\n", "\",\r\n ", "\\u00", "\xEF\xBF\xBD"};
  auto random_text = [&] {
    std::string t;
    int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) t += bits[rng() % bits.size()];
    return t;
  };
  Json notes = Json::array();
  KeptArray kept;
  for (int step = 0; step < 400; ++step) {
    std::size_t n = notes.size();
    switch (rng() % 6) {
      case 0:
      case 1:
        if (n > 0) notes[rng() % n]["text"] = random_text();
        break;
      case 2:
        notes.insert(
            notes.begin() + static_cast<std::ptrdiff_t>(rng() % (n + 1)),
            note("r" + std::to_string(step), random_text()));
        break;
      case 3:
        if (n > 0) notes.erase(rng() % n);
        break;
      case 4:
        if (n > 1) std::swap(notes[rng() % n], notes[rng() % n]);
        break;
      case 5:
        if (n > 0) notes[rng() % n]["color"] = random_text();
        break;
    }
    kept.sync(notes);
    ASSERT_EQ(text_of(kept), helpers::dump_json(notes)) << "step " << step;
  }
}

TEST(KeptArrayTest, AdoptsTheFileOnlyWhereItIsInTheWritersLayout) {
  const Json notes = start_notes();
  const std::string written = helpers::dump_json(notes);
  std::string lf = written;
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;)
    lf.erase(p, 1);
  const struct {
    const char* label;
    std::string file;
  } cases[] = {
      {"as written", written},
      {"LF line ends", lf},
      {"an escaped letter",
       [&] {
         std::string s = written;
         s.replace(s.find("last one"), 1, "\\u006c");
         return s;
       }()},
      {"an escaped slash",
       [&] {
         std::string s = written;
         s.replace(s.find("+40+40"), 1, "\\/");
         return s;
       }()},
      {"two spaces of indentation",
       [&] {
         std::string s = written;
         s.insert(s.find("\"id\""), " ");
         return s;
       }()},
      {"cut short", written.substr(0, written.size() / 2)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    KeptArray kept;
    kept.adopt(notes, c.file);
    EXPECT_EQ(text_of(kept), written) << c.label;
    EXPECT_TRUE(kept.sync(notes).none()) << c.label;
  }
  Json with_control = Json::array({note("z", "\b")});
  KeptArray kept;
  kept.adopt(with_control,
             "[\r\n {\r\n  \"id\": \"z\",\r\n  \"text\": \"\\u0008\","
             "\r\n  \"color\": \"#fef08a\",\r\n  \"geo\": "
             "\"260x220+40+40\"\r\n }\r\n]");
  EXPECT_EQ(text_of(kept), helpers::dump_json(with_control));
}

TEST(KeptArrayTest, PendingStampsHoldForTheRecordsFoundAsTheyWere) {
  Json notes = start_notes();
  const std::string file = helpers::dump_json(notes);
  KeptArray kept;
  kept.pending(notes.size());
  std::vector<std::uint64_t> listed;
  for (std::size_t i = 0; i < kept.size(); ++i) listed.push_back(kept.stamp(i));
  notes[1]["text"] = "changed before the file was taken";
  kept.adopt(notes, file);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept.stamp(i) == listed[i], i != 1) << i;
  }
  EXPECT_EQ(text_of(kept), helpers::dump_json(notes));
  // A sync while pending writes every record anew.
  KeptArray unread;
  unread.pending(notes.size());
  unread.sync(notes);
  EXPECT_EQ(text_of(unread), helpers::dump_json(notes));
}

TEST(WrittenAsTest, ExactlyTheWritersBytesAndNoOthers) {
  const struct {
    Json value;
    std::string text;
    bool same;
  } cases[] = {
      {"ab", "\"ab\"", true},
      {"ab", "\"ab\"\"", true},  // stops at its own end
      {"ab", "\"a\"", false},
      {"ab", "\"abc\"", false},
      {"a\"b", "\"a\\\"b\"", true},
      {"a\"b", "\"a\"b\"", false},
      {"a\nb", "\"a\\nb\"", true},
      {"a\nb", "\"a\\u000ab\"", false},
      {"\x01", "\"\\u0001\"", true},
      {"\x01", "\"\\u0001", false},
      {"A", "\"\\u0041\"", false},
      {"\xff", "\"\xEF\xBF\xBD\"", true},
      {Json::array(), "[]", true},
      {Json::array({1}), "[\r\n 1\r\n]", true},
      {Json::array({1}), "[\n 1\n]", false},
      {Json::object({{"k", 1.0}}), "{\r\n \"k\": 1.0\r\n}", true},
      {Json::object({{"k", 1.0}}), "{\r\n \"k\": 1\r\n}", false},
  };
  for (const auto& c : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(helpers::written_as(c.value, 0, c.text, pos), c.same)
        << c.value.dump() << " " << c.text;
    if (c.same) {
      std::string own;
      helpers::write_json(c.value, own);
      EXPECT_EQ(pos, own.size());
    } else {
      EXPECT_EQ(pos, 0u);
    }
  }
}

}  // namespace
