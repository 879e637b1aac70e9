// Searching text the way Arabic is written and read: a search key folds
// away what a reader does not count as a difference, so that a query finds
// a text when their keys agree.
//
// The key drops harakat (and the Quranic marks), tatweel and invisible
// format characters (joiners, bidi marks); writes أ إ آ ٱ as ا, ى as ي,
// ة as ه, ؤ as و and ئ as ي; Arabic-Indic and Eastern Arabic-Indic
// digits as Western ones; and Latin capitals (ASCII and Latin-1) as small
// letters. Bytes that are not UTF-8 become U+FFFD.
//
// Any thread; pure. Never throws except std::bad_alloc.
#ifndef QV_HELPERS_TEXT_ARABIC_SEARCH_H_
#define QV_HELPERS_TEXT_ARABIC_SEARCH_H_

#include <string>
#include <string_view>

namespace helpers {

// The search key of `text`, in UTF-8.
std::string search_key(std::string_view text);

// The key of what the user typed into a search field: search_key with the
// white space at both ends dropped; empty means "no filter".
std::string query_key(std::string_view typed);

// Whether `text_key` (search_key of a text) holds `query` (query_key of a
// query) anywhere; an empty query is in every text.
bool key_contains(std::string_view text_key, std::string_view query);

}  // namespace helpers

#endif  // QV_HELPERS_TEXT_ARABIC_SEARCH_H_
