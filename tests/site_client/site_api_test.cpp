// The site client's pure parts: version tuples, the update decision on a
// reply, form and address encoding, the rule for site text on screen.
#include "site_client/site_api.h"

#include <gtest/gtest.h>

#include <string>

#include "site_client/site_api_internal.h"
#include "site_client/site_text.h"

namespace {

using site_client::_vtuple;
using site_client::Json;
using site_client::to_string;

TEST(VersionTuple, ReadsPieces) {
  struct Case {
    Json version;
    const char* tuple;
  };
  const Case cases[] = {
      {"1.10", "(1, 10)"},
      {"1.9", "(1, 9)"},
      {"2", "(2)"},
      {"1.1.0", "(1, 1, 0)"},
      {"1.2.3.4.5", "(1, 2, 3, 4)"},
      {"1.2.3.4.beta", "(1, 2, 3, 4)"},  // pieces past the fourth unread
      {" 1.2 ", "(1, 2)"},
      {"1 . 2", "(1, 2)"},
      {"007.010", "(7, 10)"},
      {"+1.-2", "(1, -2)"},
      {"-0", "(0)"},
      {"١.١٠", "(1, 10)"},  // Arabic-Indic digits
      {"۲.۰", "(2, 0)"},    // Extended Arabic-Indic digits
      {"१.२", "(1, 2)"},    // Devanagari digits
      {"99999999999999999999999.1", "(99999999999999999999999, 1)"},
      {"1.2b", "(0)"},
      {"1.2-beta", "(0)"},
      {"1..2", "(0)"},
      {"1.", "(0)"},
      {".1", "(0)"},
      {"", "(0)"},
      {"v1.2", "(0)"},
      {"1_0", "(0)"},
      {"+", "(0)"},
      {"1.2.3.x", "(0)"},  // a bad piece among the first four
      {Json(1.2), "(1, 2)"},
      {Json(2), "(2)"},
      {Json(1.0), "(1, 0)"},
      {Json(nullptr), "(0)"},
      {Json(true), "(0)"},
      {Json::array({1, 2}), "(0)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_string(_vtuple(c.version)), c.tuple) << c.version.dump();
  }
}

TEST(VersionTuple, ComparesAsTheVersionTableSays) {
  struct Case {
    Json site;
    const char* running;
    bool newer;
  };
  const Case cases[] = {
      {"1.10", "1.9", true},
      {"1.2", "1.1", true},
      {"2", "1.1", true},
      {"1.1", "1.1", false},
      {"1.1.0", "1.1", true},
      {"1.2.3.4.5", "1.1", true},
      {"1.2b", "1.1", false},
      {"1.2-beta", "1.1", false},
      {"1..2", "1.1", false},
      {"", "1.1", false},
      {"1.0.9", "1.1", false},
      {"0.9", "1.1", false},
      {"1.-1", "1.0", false},
      {"1.100000000000000000001", "1.100000000000000000000", true},
      {"١.٢", "1.1", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_vtuple(c.site) > _vtuple(Json(c.running)), c.newer)
        << c.site.dump() << " against " << c.running;
  }
}

TEST(UpdateDecision, FollowsOkVersionAndNotes) {
  using site_client::UpdateRecord;
  const std::string thirty = "1.2.3456789012345678901234567";
  const std::string long_notes(1000, 'n');
  std::string arabic_notes;
  for (int i = 0; i < 500; ++i) arabic_notes += "ج";
  struct Case {
    Json reply;
    std::optional<UpdateRecord> want;
  };
  const Case cases[] = {
      {{{"ok", true}, {"version", "1.2"}, {"notes", "fixes"}},
       UpdateRecord{"1.2", "fixes"}},
      {{{"ok", true}, {"version", "1.1.0"}}, UpdateRecord{"1.1.0", ""}},
      {{{"ok", true}, {"version", 1.2}}, UpdateRecord{"1.2", ""}},
      {{{"ok", 1}, {"version", "2"}}, UpdateRecord{"2", ""}},
      {{{"ok", "yes"}, {"version", "2"}}, UpdateRecord{"2", ""}},
      {{{"ok", Json::array({0})}, {"version", "2"}}, UpdateRecord{"2", ""}},
      {{{"ok", true}, {"version", "2"}, {"notes", nullptr}},
       UpdateRecord{"2", ""}},
      {{{"ok", true}, {"version", "2"}, {"notes", false}},
       UpdateRecord{"2", ""}},
      {{{"ok", true}, {"version", "2"}, {"notes", 0}}, UpdateRecord{"2", ""}},
      {{{"ok", true}, {"version", "2"}, {"notes", ""}}, UpdateRecord{"2", ""}},
      {{{"ok", true}, {"version", "2"}, {"notes", 5}}, UpdateRecord{"2", "5"}},
      {{{"ok", true}, {"version", thirty}},
       UpdateRecord{thirty.substr(0, 20), ""}},
      {{{"ok", true}, {"version", "2"}, {"notes", long_notes}},
       UpdateRecord{"2", long_notes.substr(0, 400)}},
      // Characters, not bytes: 400 Arabic letters are 800 bytes.
      {{{"ok", true}, {"version", "2"}, {"notes", arabic_notes}},
       UpdateRecord{"2", arabic_notes.substr(0, 800)}},
      // What may not be shown is dropped before the cut, so the limits
      // count what is shown.
      {{{"ok", true},
        {"version", "1.2\x1f"},
        {"notes", std::string(500, '\x1b') + long_notes}},
       UpdateRecord{"1.2", long_notes.substr(0, 400)}},
      {{{"ok", true}, {"version", "1.1"}}, std::nullopt},
      {{{"ok", true}, {"version", "1.2b"}}, std::nullopt},
      {{{"ok", true}, {"version", ""}}, std::nullopt},
      {{{"ok", true}}, std::nullopt},  // version taken as "0"
      {{{"ok", false}, {"version", "9"}}, std::nullopt},
      {{{"ok", 0}, {"version", "9"}}, std::nullopt},
      {{{"ok", ""}, {"version", "9"}}, std::nullopt},
      {{{"ok", nullptr}, {"version", "9"}}, std::nullopt},
      {{{"version", "9"}}, std::nullopt},
      {Json::array({"ok", true}), std::nullopt},
      {Json("ok"), std::nullopt},
      {{{"ok", false}, {"offline", true}, {"message", "x"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(site_client::_update_from_reply(c.reply, "1.1"), c.want)
        << c.reply.dump();
  }
}

TEST(SiteText, OneRuleRefusesOrDropsTheSameCharacters) {
  struct Case {
    const char* what;
    std::string text;
    bool plain;               // plain_text
    std::string lines;        // shown_text, line breaks kept
    std::string single_line;  // shown_text, line breaks dropped
  };
  const Case cases[] = {
      {"Arabic text with a right-to-left mark", "سلام\u200F عليكم", true,
       "سلام\u200F عليكم", "سلام\u200F عليكم"},
      {"right-to-left override", "a\u202Egpj.exe", false, "agpj.exe",
       "agpj.exe"},
      {"embeddings and pop", "\u202A\u202B\u202Cx\u202D", false, "x", "x"},
      {"isolates", "\u2066a\u2067b\u2068c\u2069", false, "abc", "abc"},
      {"ESC and a terminal sequence", "x\x1b[31my", false, "x[31my", "x[31my"},
      {"NUL, tab, DEL", std::string("a\0b\tc\x7f", 6), false, "abc", "abc"},
      {"C1 controls", "a\u0085b\u009Bc", false, "abc", "abc"},
      {"line breaks", "a\nb\r\nc\rd", false, "a\nb\nc\nd", "abcd"},
      {"malformed UTF-8",
       "a\xC3\x28\xFF"
       "b",
       false, "a(b", "a(b"},
      {"marks are not controls", "\u200E\u061C\u200F", true,
       "\u200E\u061C\u200F", "\u200E\u061C\u200F"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(site_client::plain_text(c.text), c.plain) << c.what;
    EXPECT_EQ(site_client::shown_text(c.text, true), c.lines) << c.what;
    EXPECT_EQ(site_client::shown_text(c.text, false), c.single_line) << c.what;
  }
}

TEST(Encoding, FormAndAddress) {
  EXPECT_EQ(
      site_client::form_encode({{"product", "StickyNotes"}, {"v", "1.1"}}),
      "product=StickyNotes&v=1.1");
  EXPECT_EQ(site_client::form_encode({{"a b", "x/y&z=w"}, {"ع", "~_.-"}}),
            "a+b=x%2Fy%26z%3Dw&%D8%B9=~_.-");
  EXPECT_EQ(site_client::form_encode({}), "");
  EXPECT_EQ(site_client::url_quote("StickyNotes"), "StickyNotes");
  EXPECT_EQ(site_client::url_quote("a b/c?d"), "a%20b/c%3Fd");
  EXPECT_EQ(site_client::url_quote("ملاحظات"),
            "%D9%85%D9%84%D8%A7%D8%AD%D8%B8%D8%A7%D8%AA");
}

TEST(TextForm, NumbersShortestNullEmpty) {
  EXPECT_EQ(site_client::text_form(Json(1.2)), "1.2");
  EXPECT_EQ(site_client::text_form(Json::parse("1.10")), "1.1");
  EXPECT_EQ(site_client::text_form(Json(3)), "3");
  EXPECT_EQ(site_client::text_form(Json("x")), "x");
  EXPECT_EQ(site_client::text_form(Json(nullptr)), "");
}

}  // namespace
