// Search keys: a query finds a text the way an Arabic reader would.
#include "helpers/text/arabic_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool finds(const std::string& query, const std::string& text) {
  return helpers::key_contains(helpers::search_key(text),
                               helpers::query_key(query));
}

TEST(ArabicSearchTest, FindsWhatAReaderTakesForTheSameWord) {
  const struct {
    const char* query;
    const char* text;
    bool found;
  } cases[] = {
      {"احمد", "قابلت أحمد امبارح", true},
      {"أحمد", "احمد", true},
      {"مدرسه", "رايح المدرسة بكرة", true},
      {"المدرسة", "المدرسه", true},
      {"الى", "إلى اللقاء", true},
      {"إلي", "الى", true},
      {"مُدرّس", "المدرس جه", true},
      {"مدرس", "المُدَرِّسُ جه", true},
      {"٣:٣٠", "الميعاد 3:30", true},
      {"3:30", "الميعاد ٣:٣٠", true},
      {"۱۲", "12", true},
      {"ahmed", "Call Ahmed", true},
      {"AHMED", "ahmed", true},
      {"école", "ÉCOLE", true},
      {"مسئول", "مسؤول", false},  // ئ and ؤ are different bare letters
      {"مسيول", "مسئول", true},
      {"سوال", "سؤال", true},
      {"قرآن", "قران", true},
      {"جميـــل", "جميل", true},
      {"جميل", "جمـيـل", true},
      {"ب\u200cت", "بت", true},
      {"  لبن  ", "شراء لبن", true},
      {"", "أي حاجة", true},
      {"   ", "", true},
      {"لبن", "شراء عيش", false},
      {"ahmad", "Ahmed", false},
      {"ة", "ت", false},
      {"[x]", "a [x] $y {z}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " in " + c.text);
    EXPECT_EQ(finds(c.query, c.text), c.found);
  }
}

TEST(ArabicSearchTest, KeysFoldAsWritten) {
  EXPECT_EQ(helpers::search_key("أإآٱ"), "اااا");
  EXPECT_EQ(helpers::search_key("ىئؤة"), "ييوه");
  EXPECT_EQ(helpers::search_key("٠١٢٣٤٥٦٧٨٩"), "0123456789");
  EXPECT_EQ(helpers::search_key("Ab\xFF"), "ab\xEF\xBF\xBD");
  EXPECT_EQ(helpers::query_key(" \tAbc \r\n"), "abc");
}

}  // namespace
