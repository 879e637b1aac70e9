// The footer links: the filter, the page parser, character references,
// the packed settings, the cache and the online refresh against a real
// local server.
#include "common/links.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "common/frame.h"
#include "common/frame_env.h"
#include "common/frame_internal.h"
#include "common/html_refs.h"
#include "common/html_refs_internal.h"
#include "common/links_internal.h"
#include "helpers/log/log.h"
#include "settings/settings.h"
#include "settings/settings_internal.h"
#include "support/test_env.h"

namespace {

using common::Link;
using common::Links;
using helpers::Json;
using qvtest::FrameEnvironment;

::testing::Environment* const kFrame =
    ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

// The std::string fill constructor repeats a single char, while the Arabic letter passed here
// takes two bytes in UTF-8, so whole strings are appended instead. A count of zero or less gives
// an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Each pair is built with Json::array because a plain braced list of pairs that start with text
// becomes a JSON object, as the "not a list" case below relies on. The order of the items is kept.
Json pairs(std::initializer_list<std::pair<const char*, std::string>> items) {
  Json out = Json::array();
  for (const auto& [name, url] : items) out.push_back(Json::array({name, url}));
  return out;
}

// _safe takes JSON of any shape and answers with the links worth showing. It skips a bad entry
// without giving up the rest, and input that is no list at all gives an empty result.
TEST(Safe, FiltersAndCuts) {
  const std::string url299 = "https://a.example/" + std::string(299 - 18, 'p');
  const std::string url300 = url299 + "p";
  Json twelve = Json::array();
  for (int i = 0; i < 12; ++i) {
    twelve.push_back(Json::array(
        {"n" + std::to_string(i), "https://x.example/" + std::to_string(i)}));
  }
  // Three entries that the filter refuses come before the twelve good ones, 15 in all. If the
  // limit of ten counted raw entries, only n0 to n6 would come out; counting after the filter
  // still gives n0 to n9.
  Json late = Json::array({Json::array({"", "https://x.example/"}),
                           Json::array({"a", "http://x.example/"}),
                           Json::array({"b", "ftp://x.example/"})});
  for (const Json& item : twelve) late.push_back(item);
  // The expected result for both limit cases: the first ten in their given order, so n10 and n11
  // are the ones left out.
  Links first_ten;
  for (int i = 0; i < 10; ++i) {
    first_ten.push_back(
        {"n" + std::to_string(i), "https://x.example/" + std::to_string(i)});
  }
  // The input is Json and not Links so that wrong shapes, such as an object, null or bare text,
  // can be passed in as well.
  struct Case {
    const char* what;
    Json input;
    Links want;
  };
  // Trimming comes before the test for an empty name, so a name of three spaces is refused. The
  // 24-character limit counts code points: 30 Arabic letters are 60 bytes and come out as 24
  // letters, 48 bytes, where a cut by bytes would keep only 12. A number as the name is turned
  // into text, but an entry must have exactly two elements.
  const Case cases[] = {
      {"kept",
       pairs({{"Site", "https://s.example/"}}),
       {{"Site", "https://s.example/"}}},
      {"trimmed",
       pairs({{"  الموقع \t", "  https://s.example/ \n"}}),
       {{"الموقع", "https://s.example/"}}},
      {"30 characters give 24",
       pairs({{"abcdefghijklmnopqrstuvwxyz1234", "https://s/"}}),
       {{"abcdefghijklmnopqrstuvwx", "https://s/"}}},
      {"24 code points, not bytes",
       Json::array({Json::array({repeat("ع", 30), "https://s/"})}),
       {{repeat("ع", 24), "https://s/"}}},
      {"a name of spaces", pairs({{"   ", "https://s/"}}), {}},
      {"an address of 299", pairs({{"a", url299}}), {{"a", url299}}},
      {"an address of 300", pairs({{"a", url300}}), {}},
      {"http dropped", pairs({{"a", "http://s.example/"}}), {}},
      {"case-sensitive scheme", pairs({{"a", "HTTPS://s.example/"}}), {}},
      {"twelve give ten", twelve, first_ten},
      {"the limit after filtering", late, first_ten},
      {"three elements",
       Json::array({Json::array({"a", "https://s/", "x"})}),
       {}},
      {"one element", Json::array({Json::array({"a"})}), {}},
      {"plain text for a pair", Json::array({"a | https://s/"}), {}},
      {"an object for a pair", Json::array({Json{{"a", "https://s/"}}}), {}},
      {"a number as the name",
       Json::array({Json::array({7, "https://s/"})}),
       {{"7", "https://s/"}}},
      {"not a list", Json{{"links", 1}}, {}},
      {"nothing", Json(nullptr), {}},
      {"text", Json("https://s/"), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::_safe(c.input), c.want) << c.what;
  }
}

// Names and addresses that would read as something they are not, or that
// a browser would take for something else, are refused wherever links come
// from: the page, the cache and the packed settings.
TEST(Safe, RefusesControlAndBidiCharactersAndAddressesWithoutAHost) {
  // The long-name case has its override character after 30 letters, beyond the cut at 24, so the
  // check has to read the whole name before it is shortened. The C0 case is split into two
  // literals because a hex escape takes every hex digit that follows: written as one, \x01b would
  // be the single character 0x1B.
  const struct {
    const char* what;
    std::string name;
    std::string url;
    bool kept;
  } cases[] = {
      {"plain", "Site", "https://s.example/a?b=1#c", true},
      {"port and user", "Site", "https://u@s.example:8443/", true},
      {"IPv6 host", "Site", "https://[::1]:8443/", true},
      {"Arabic name and path", "الموقع", "https://s.example/صفحة", true},
      {"right-to-left override in the address", "Photo",
       "https://rlo.example/\u202Egpj.exe", false},
      {"right-to-left override in the name", "\u202Egpj.exe", "https://s/",
       false},
      {"embedding U+202A", "a\u202Ab", "https://s/", false},
      {"override past the shown part of a long name",
       std::string(30, 'n') + "\u202E", "https://s/", false},
      {"isolate U+2066", "Site", "https://s/\u2066x", false},
      {"isolate U+2069", "a\u2069", "https://s/", false},
      {"C0 control",
       "a\x01"
       "b",
       "https://s/", false},
      {"DEL", "Site", "https://s/\x7F", false},
      {"C1 control", "a\u0085b", "https://s/", false},
      {"escape in the address", "Site", "https://s/\x1B[31m", false},
      {"malformed UTF-8", "a\xFF", "https://s/", false},
      {"no host", "Site", "https:///path", false},
      {"only a port", "Site", "https://:443/", false},
      {"only a user", "Site", "https://u@/", false},
      {"a port that is no number", "Site", "https://s:x/", false},
      {"a space inside", "Site", "https://s.example/a b", false},
      {"a no-break space inside", "Site", "https://s.example/a\u00A0b", false},
      {"empty brackets", "Site", "https://[]/", false},
  };
  for (const auto& c : cases) {
    // Each case goes through on its own, so the size of the result is 1 when the pair is kept and
    // 0 when it is refused.
    Links got = common::_safe(Json::array({Json::array({c.name, c.url})}));
    EXPECT_EQ(got.size(), c.kept ? 1u : 0u) << c.what;
  }
  // The donate address, from the page, the packed settings and the cache.
  common::PageLinks page = common::_parse_page(
      "<p>ادعمنا | https://pay.example/</p>"
      "<p>تبرع | https://pay.example/\u202Egpj.exe</p>");
  // Where a page has several usable donate lines the last one wins, so the second would have
  // replaced the first here. Its override character rules it out before that, and the first
  // address stays.
  EXPECT_EQ(page.donate_url, "https://pay.example/");
  qvtest::TempDir dir;
  const std::filesystem::path cache = dir.path() / "links_cache.json";
  qvtest::write_file(cache,
                     "{\"links\": [[\"C\", \"https://c/\\u202e\"]], "
                     "\"donate_url\": \"https://d/\\u0007\"}");
  // The packed link is fine, but the packed donate address has a space where its host should
  // begin. With the cache written above, both donate addresses and the one cached link are to be
  // refused.
  common::CurrentLinks shown = common::_current_links(
      Json{{"links", Json::array({Json::array({"P", "https://p/"})})},
           {"donate_url", "https:// pay/"}},
      cache);
  // No cached link passes the filter, so the packed link is shown. Neither source has a usable
  // donate address, which leaves it empty.
  EXPECT_EQ(shown.links, (Links{{"P", "https://p/"}}));
  EXPECT_EQ(shown.donate_url, "");
}

TEST(HtmlReferences, DecodeAsHtml5) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A full name is tried before a shorter legacy one: &notin; is one sign, while &notit; matches
  // only "not" and keeps "it;" as text. The number of twenty nines is larger than 64 bits can
  // hold, so the decoder must not let it wrap round into some ordinary character; like zero,
  // surrogates and values above 0x10FFFF it gives U+FFFD. Something that is no reference stays
  // exactly as written.
  const Case cases[] = {
      {"Tom &amp; Jerry", "Tom & Jerry"},
      {"&#1575;", "ا"},
      {"&#x627;&#X627;", "اا"},
      {"&#1575", "ا"},           // numeric without ";"
      {"&copy 2026", "© 2026"},  // legacy name without ";"
      {"&amp", "&"},
      {"&ampx", "&x"},  // longest legacy prefix
      {"&notit;", "¬it;"},
      {"&notin;", "∉"},
      {"&lt;b&gt;", "<b>"},
      {"&hearts;&NotEqualTilde;", "♥≂̸"},
      {"&#0;", "\xEF\xBF\xBD"},
      {"&#xD800;", "\xEF\xBF\xBD"},
      {"&#xDFFF;", "\xEF\xBF\xBD"},
      {"&#x110000;", "\xEF\xBF\xBD"},
      {"&#99999999999999999999;", "\xEF\xBF\xBD"},
      {"&#150;", "–"},  // Windows-1252 in the C1 range
      {"&#x80;", "€"},
      {"&#x81;", "\xC2\x81"},        // no replacement: itself
      {"&#xFFFF;", "\xEF\xBF\xBF"},  // noncharacter: itself
      {"&#128155;", "💛"},
      {"&unknown; &", "&unknown; &"},
      {"&#; &#x; &#xg;", "&#; &#x; &#xg;"},
      {"a&b", "a&b"},
      {"&AMP;&Amp;", "&&Amp;"},  // names are case-sensitive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::decode_html_references(c.in), c.out) << c.in;
  }
  // The samples above touch only a few names and would not notice a table that lost or gained
  // entries. The exact size does.
  EXPECT_EQ(common::_named_reference_count(), 2231u);
}

// _parse_page breaks the page into lines, reads "name | address" from each, and keeps donate lines
// apart from the ordinary links.
TEST(ParsePage, ReadsLinkLines) {
  struct Case {
    const char* what;
    std::string html;
    Links links;
    std::string donate;
  };
  // The paragraphs are joined without any newline, so the tags alone must separate the lines. L0
  // to L9 are expected, and L10 and L11 fall to the limit.
  std::string twelve;
  Links ten;
  for (int i = 0; i < 12; ++i) {
    std::string n = std::to_string(i);
    twelve += "<p>L" + n + " | https://x.example/" + n + "</p>";
    if (i < 10) ten.push_back({"L" + n, "https://x.example/" + n});
  }
  // Known lower-case inline tags vanish without a trace, while other tags break the line. That is
  // why the abbr and upper-case B cases give nothing: the break leaves the name on one line and
  // the bar with an empty name on the next. References are decoded after the tags are gone, so
  // &lt;b&gt; survives as visible text; decoded earlier, it would be removed as a tag. A donate
  // line never shows up among the links, even when its address is refused.
  const Case cases[] = {
      {"plain lines",
       "<p>الموقع | https://a.example/</p>\n<p>Blog|https://b.example/</p>",
       {{"الموقع", "https://a.example/"}, {"Blog", "https://b.example/"}},
       ""},
      {"an anchor stays on its line",
       R"(<p>Shop | <a href="https://s.example/" target="_blank">https://s.example/</a></p>)",
       {{"Shop", "https://s.example/"}},
       ""},
      {"inline tags dropped, text kept",
       "<p><strong>Big</strong> <em>and</em> <span class=x>small</span> "
       "<b>b</b><i>i</i><code>c</code><mark>m</mark> | https://s/</p>",
       {{"Big and small bicm", "https://s/"}},
       ""},
      {"br breaks the line",
       "<p>one<br>two | https://s/<br/>three</p>",
       {{"two", "https://s/"}},
       ""},
      {"img is no inline tag",
       "<p><img src=x.png>Pic | https://s/</p>",
       {{"Pic", "https://s/"}},
       ""},
      {"abbr is no a", "<p><abbr>A</abbr> | https://s/</p>", {}, ""},
      {"upper-case tags are not inline",
       "<p><B>Bold</B> | https://s/</p>",
       {},
       ""},
      {"text after the address ignored",
       "<p>Docs | https://d.example/ (new) more</p>",
       {{"Docs", "https://d.example/"}},
       ""},
      {"references decoded after tags",
       "<p>Tom &amp; Jerry | https://t/?a=1&amp;b=2</p>"
       "<p>&lt;b&gt;x&lt;/b&gt; | https://u/</p>"
       "<p>&#1575;&#x644; | https://v/</p>",
       {{"Tom & Jerry", "https://t/?a=1&b=2"},
        {"<b>x</b>", "https://u/"},
        {"ال", "https://v/"}},
       ""},
      {"the donate line",
       "<p>ادعمنا 💛 | https://pay.example/</p><p>Site | https://s/</p>",
       {{"Site", "https://s/"}},
       "https://pay.example/"},
      {"donate words, any case; a later donate line wins",
       "<p>DONATE now | https://one/</p><p>تبرع | https://two/</p>"
       "<p>دونيشن | https://three/</p>",
       {},
       "https://three/"},
      {"Donations is an ordinary link",
       "<p>Donations | https://d/</p>",
       {{"Donations", "https://d/"}},
       ""},
      {"a donate name written with a reference",
       "<p>ادعمنا &#128155; | https://pay/</p>",
       {},
       "https://pay/"},
      {"http and empty addresses skipped",
       "<p>Old | http://o/</p><p>Empty |</p><p>Two | bars | https://t/</p>",
       {},
       ""},
      {"a donate line with http is skipped",
       "<p>ادعمنا | http://pay/</p>",
       {},
       ""},
      {"no bars, nothing", "<p>Site https://s/</p><p>Blog</p>", {}, ""},
      {"twelve give ten", twelve, ten, ""},
      {"a long name is cut",
       "<p>abcdefghijklmnopqrstuvwxyz | https://s/</p>",
       {{"abcdefghijklmnopqrstuvwx", "https://s/"}},
       ""},
      {"line separators of any kind",
       "A | https://a/\r\nB | https://b/\u2028C | https://c/",
       {{"A", "https://a/"}, {"B", "https://b/"}, {"C", "https://c/"}},
       ""},
  };
  // Links and donate address are compared for every case, so a line that lands in the wrong one of
  // the two fails both checks.
  for (const Case& c : cases) {
    common::PageLinks got = common::_parse_page(c.html);
    EXPECT_EQ(got.links, c.links) << c.what;
    EXPECT_EQ(got.donate_url, c.donate) << c.what;
  }
}

TEST(CacheText, OneLineWithSpaces) {
  common::PageLinks page{
      {{"أول", "https://a/"}, {"say \"hi\"\\", "https://b/"}}, "https://pay/"};
  EXPECT_EQ(common::_cache_text(page),
            "{\"links\": [[\"أول\", \"https://a/\"], [\"say \\\"hi\\\"\\\\\", "
            "\"https://b/\"]], \"donate_url\": \"https://pay/\"}");
  // Without links the key is still written, with an empty list.
  EXPECT_EQ(common::_cache_text({{}, "https://pay/"}),
            "{\"links\": [], \"donate_url\": \"https://pay/\"}");
}

// Links and donate address are chosen separately: each comes from the cache if something usable is
// there, and otherwise from the packed settings. One cache file can therefore replace the one and
// leave the other alone.
TEST(CurrentLinks, PackedValuesAndTheCache) {
  const Json packed = {
      {"links", pairs({{"P1", "https://p1/"}, {"P2", "https://p2/"}})},
      {"donate_url", "https://packed-pay/"},
      {"donate_label", "ساعدنا"}};
  const Links packed_links = {{"P1", "https://p1/"}, {"P2", "https://p2/"}};
  struct Case {
    const char* what;
    Json settings;
    std::optional<std::string> cache;  // file content; nullopt: no file
    Links links;
    std::string donate;
    std::string label;
  };
  // A value counts as cached only after the filter. A list whose single entry is http is treated
  // like an empty list and the packed links stay. A file that fails to parse is ignored as a
  // whole, even when its links part is complete, as in the half-written case.
  const Case cases[] = {
      {"no cache", packed, std::nullopt, packed_links, "https://packed-pay/",
       "ساعدنا"},
      {"cached links replace, never merge",
       packed,
       R"({"links": [["C", "https://c/"]], "donate_url": ""})",
       {{"C", "https://c/"}},
       "https://packed-pay/",
       "ساعدنا"},
      {"empty cached links keep the packed ones, cached donate wins", packed,
       R"({"links": [], "donate_url": "https://cached-pay/"})", packed_links,
       "https://cached-pay/", "ساعدنا"},
      {"an http donate address in the cache is ignored", packed,
       R"({"links": [], "donate_url": "http://cached-pay/"})", packed_links,
       "https://packed-pay/", "ساعدنا"},
      {"cached links that all fail the filter", packed,
       R"({"links": [["x", "http://x/"]], "donate_url": ""})", packed_links,
       "https://packed-pay/", "ساعدنا"},
      {"the label never comes from the cache", packed,
       R"({"links": [], "donate_url": "", "donate_label": "X"})", packed_links,
       "https://packed-pay/", "ساعدنا"},
      {"a half-written cache", packed,
       R"({"links": [["C", "https://c/"]], "do)", packed_links,
       "https://packed-pay/", "ساعدنا"},
      {"a cache that is not an object", packed, R"([["C", "https://c/"]])",
       packed_links, "https://packed-pay/", "ساعدنا"},
      {"an empty cache file", packed, "", packed_links, "https://packed-pay/",
       "ساعدنا"},
      {"no packed donate, no label",
       Json{{"links", Json::array()}},
       std::nullopt,
       {},
       "",
       common::DEFAULT_DONATE_LABEL},
      {"an empty label",
       Json{{"donate_label", ""}},
       std::nullopt,
       {},
       "",
       common::DEFAULT_DONATE_LABEL},
      {"the fallback record with a cache",
       common::_load_builtin(),
       R"({"links": [["C", "https://c/"]], "donate_url": "https://d/"})",
       {{"C", "https://c/"}},
       "https://d/",
       "ساعدنا"},
  };
  qvtest::TempDir dir;
  const auto cache = dir.path() / "links_cache.json";
  for (const Case& c : cases) {
    // The cases share one folder. Without this, a case that wants no file would read the cache of
    // the case before it.
    std::filesystem::remove(cache);
    if (c.cache) qvtest::write_file(cache, *c.cache);
    common::CurrentLinks got = common::_current_links(c.settings, cache);
    EXPECT_EQ(got.links, c.links) << c.what;
    EXPECT_EQ(got.donate_url, c.donate) << c.what;
    EXPECT_EQ(got.donate_label, c.label) << c.what;
  }
}

TEST(CurrentLinks, AnUnreadableCacheLeavesALineInTheLog) {
  qvtest::TempDir dir;
  const auto cache = dir.path() / "links_cache.json";
  // A log that does not exist reads as empty text, so the first check below holds whether or not
  // the file has been created.
  const auto log = [] {
    return qvtest::read_file(helpers::log_file()).value_or("");
  };
  // The log belongs to the whole test program, so lines left by earlier tests have to go before
  // its content can be compared.
  std::filesystem::remove(helpers::log_file());
  common::_current_links(common::SETTINGS(), cache);
  EXPECT_EQ(log(), "") << "no cache yet is no failure";
  qvtest::write_file(cache, R"({"links": [["C", "https://c/"]], "do)");
  common::_current_links(common::SETTINGS(), cache);
  // The message is searched for and not compared with the whole log, so other text on the line
  // does no harm. The newline in the pattern makes sure that nothing follows the message.
  EXPECT_NE(log().find("links cache: not a readable JSON object\n"),
            std::string::npos)
      << log();
}

TEST(CurrentLinks, ReadsTheCacheAnewEachCall) {
  // This test uses the real cache path and the public current_links(), where the tests above pass
  // in their own settings and file.
  const auto& cache = common::_cache_file();
  EXPECT_EQ(cache, FrameEnvironment::get().app_dir() / "links_cache.json");
  // The folder has to be there once the path has been asked for, since the cache is written
  // straight into it.
  EXPECT_TRUE(std::filesystem::is_directory(cache.parent_path()));
  std::filesystem::remove(cache);
  Links packed = {{"أول", "https://one.example/"},
                  {"Second", "https://two.example/"}};
  EXPECT_EQ(common::current_links().links, packed);
  EXPECT_EQ(common::current_links().donate_url, "");
  EXPECT_EQ(common::current_links().donate_label, "ساعدنا");
  // Nothing is reset between this write and the next call, so a value remembered from the calls
  // above would show up as the packed links.
  qvtest::write_file(
      cache, R"({"links": [["C", "https://c/"]], "donate_url": "https://d/"})");
  EXPECT_EQ(common::current_links().links, (Links{{"C", "https://c/"}}));
  EXPECT_EQ(common::current_links().donate_url, "https://d/");
  // Taking the file away must bring the packed links back. It also leaves no cache behind in the
  // folder that the whole test program shares.
  std::filesystem::remove(cache);
  EXPECT_EQ(common::current_links().links, packed);
}

// _load_builtin must give a usable record whatever state the packed file is in, and must not
// throw. The fallback has owner names and an empty list of links, but no donate address.
TEST(LoadBuiltin, FallsBackWhenThePackedFileIsUnusable) {
  const Json fallback = {{"owner_ar", "قورفان"},
                         {"owner_en", "Qorvane"},
                         {"links", Json::array()}};
  struct Case {
    const char* what;
    std::optional<std::string> file;
    Json want;
  };
  // A byte-order mark makes the file unusable even though a valid object follows it. A readable
  // object is returned just as it is: the last case gets no owner_ar or links filled in from the
  // fallback, so code that reads the record has to cope with absent keys.
  const Case cases[] = {
      {"missing", std::nullopt, fallback},
      {"not JSON", "{links", fallback},
      {"not an object", "[1]", fallback},
      {"a byte-order mark", "\xEF\xBB\xBF{}", fallback},
      {"an object", R"({"owner_en": "X"})", Json{{"owner_en", "X"}}},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so the "missing" case really has no file and no case finds the
    // file of another.
    qvtest::TempDir dir;
    if (c.file) qvtest::write_file(dir.path() / "links.json", *c.file);
    common::set_bundle_dir(dir.path());
    EXPECT_EQ(common::_load_builtin(), c.want) << c.what;
  }
  // The bundle folder is set for the whole program. Without this, later tests would look for the
  // packed file in the temporary folder of the last case.
  common::set_bundle_dir(FrameEnvironment::get().bundle());
  EXPECT_EQ(common::SETTINGS(), Json::parse(qvtest::kPackedLinks));
}

TEST(Rights, FormedFromTheOwnerNames) {
  struct Case {
    Json settings;
    const char* owner;
    const char* ar;
    const char* en;
  };
  // An absent name and an empty one are treated alike, and each falls back to the built-in owner.
  // This matters because _load_builtin passes on a record without owner names unchanged.
  const Case cases[] = {
      {Json{{"owner_ar", "مالك"}, {"owner_en", "Owner"}}, "Owner",
       "© 2026 مالك — كل الحقوق محفوظة", "© 2026 Owner. All rights reserved."},
      {Json::object(), "Qorvane", "© 2026 قورفان — كل الحقوق محفوظة",
       "© 2026 Qorvane. All rights reserved."},
      {Json{{"owner_ar", ""}, {"owner_en", ""}}, "Qorvane",
       "© 2026 قورفان — كل الحقوق محفوظة",
       "© 2026 Qorvane. All rights reserved."},
  };
  for (const Case& c : cases) {
    common::Rights r = common::_rights(c.settings);
    EXPECT_EQ(r.owner_en, c.owner);
    EXPECT_EQ(r.ar, c.ar);
    EXPECT_EQ(r.en, c.en);
  }
  // The public functions take no settings, so these three lines check that they use the names in
  // the test bundle and not the built-in ones.
  EXPECT_EQ(common::COPYRIGHT_OWNER(), "Test Owner");
  EXPECT_EQ(common::RIGHTS_AR(), "© 2026 مالك تجريبي — كل الحقوق محفوظة");
  EXPECT_EQ(common::RIGHTS_EN(), "© 2026 Test Owner. All rights reserved.");
}

// The sizes are 34, 51 and 68, which suit scales of 1, 1.5 and 2. At 1.25 the ideal is 42.5,
// exactly halfway between 34 and 51, and the smaller wins; 1.2501 is just past the middle and
// gives 51. In the same way 1.75 wants 59.5 and gets 51. Scales outside the range take the nearest
// end, so 3.0 gives 68.
TEST(LogoSize, ClosestWithTiesToTheSmaller) {
  const std::pair<double, int> cases[] = {{0.5, 34},    {1.0, 34}, {1.25, 34},
                                          {1.2501, 51}, {1.5, 51}, {1.75, 51},
                                          {1.7501, 68}, {2.0, 68}, {3.0, 68}};
  for (auto [scale, size] : cases) {
    EXPECT_EQ(common::_logo_size(scale), size) << scale;
  }
}

// A value without the https scheme is replaced by the fallback as a whole, not repaired:
// "site.example" does not gain a scheme.
TEST(Settings, HttpsOverridesOnly) {
  const std::tuple<const char*, const char*> cases[] = {
      {"https://127.0.0.1:8443", "https://127.0.0.1:8443"},
      {"https://site.example/", "https://site.example"},
      {"http://site.example", "https://fallback"},
      {"", "https://fallback"},
      {"site.example", "https://fallback"},
  };
  for (auto [value, want] : cases) {
    EXPECT_EQ(settings::_https_or(value, "https://fallback"), want) << value;
  }
  EXPECT_EQ(common::LINKS_PAGE_API(),
            settings::site_url() +
                "/wp-json/wp/v2/pages?slug=app-links&_fields=content");
}

// The links page as the page API gives it.
std::string page_reply(const std::string& html) {
  // The reply is a list holding one page, with the HTML two levels down under content and
  // rendered. Building it as JSON and dumping it takes care of quotes and newlines in the HTML.
  return Json::array({Json{{"id", 7},
                           {"content",
                            Json{{"rendered", html}, {"protected", false}}}}})
      .dump();
}

// Each test gets its own folder and so starts without a cache, while the server is shared by the
// whole test program. A test therefore sets its handler before it refreshes.
class Refresh : public ::testing::Test {
 protected:
  qvtest::HttpsTestServer& server() { return FrameEnvironment::get().server(); }
  qvtest::TempDir dir_;
  // Members are initialised in the order they are declared, so dir_ must stay above cache_, whose
  // path is made from it.
  const std::filesystem::path cache_ = dir_.path() / "links_cache.json";
};

TEST_F(Refresh, CachesWhatThePageGives) {
  server().set_handler(
      qvtest::reply(200, page_reply("<p>الموقع | https://a.example/</p>\n"
                                    "<p>ادعمنا 💛 | https://pay.example/</p>\n"
                                    "<p>Old | http://old.example/</p>")));
  const std::string want =
      R"({"links": [["الموقع", "https://a.example/"]], "donate_url": "https://pay.example/"})";
  std::optional<std::string> at_callback;
  // The callback reads the file itself, because checking it only after the call returns could not
  // tell whether the write or the callback came first.
  bool wrote = common::_refresh_links(common::LINKS_PAGE_API(), cache_, [&] {
    at_callback = qvtest::read_file(cache_);
  });
  EXPECT_TRUE(wrote);
  EXPECT_EQ(at_callback, want);  // the callback came after the write
  EXPECT_EQ(qvtest::read_file(cache_), want);
  const std::vector<qvtest::SeenRequest> seen = server().seen();
  // ASSERT and not EXPECT: with an empty list, seen[0] below would read past the end. Exactly one
  // request also shows that a refresh does not ask twice.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target,
            "/wp-json/wp/v2/pages?slug=app-links&_fields=content");
  EXPECT_EQ(seen[0].user_agent, "Qorvane/1.1");
  // The file is read back through _current_links, so the writer and the reader are shown to agree
  // on the format. The http link on the page has gone by then.
  common::CurrentLinks shown =
      common::_current_links(common::SETTINGS(), cache_);
  EXPECT_EQ(shown.links, (Links{{"الموقع", "https://a.example/"}}));
  EXPECT_EQ(shown.donate_url, "https://pay.example/");
}

TEST_F(Refresh, ADonateAddressAloneIsWorthCaching) {
  server().set_handler(
      qvtest::reply(200, page_reply("<p>تبرع | https://pay.example/</p>")));
  // The callback is left empty here, and the refresh must still write the file and report success.
  EXPECT_TRUE(common::_refresh_links(common::LINKS_PAGE_API(), cache_, {}));
  EXPECT_EQ(qvtest::read_file(cache_),
            R"({"links": [], "donate_url": "https://pay.example/"})");
}

TEST_F(Refresh, FindingNothingLeavesTheCacheAndCallsNothing) {
  const std::string old =
      R"({"links": [["Kept", "https://kept.example/"]], "donate_url": ""})";
  const std::string good = page_reply("<p>New | https://new.example/</p>");
  struct Case {
    const char* what;
    qvtest::Handler handler;
  };
  const Case cases[] = {
      {"no lines with a bar",
       qvtest::reply(200, page_reply("<p>Site https://s/</p><p>Hello</p>"))},
      {"only http addresses",
       qvtest::reply(200, page_reply("<p>Site | http://s/</p>"))},
      {"no page", qvtest::reply(200, "[]")},
      {"an error status", qvtest::reply(404, good)},
      {"not JSON", qvtest::reply(200, "<html>", "text/html")},
      {"no content",
       qvtest::reply(200, R"([{"title": {"rendered": "A | https://a/"}}])")},
      {"rendered not text",
       qvtest::reply(200, R"([{"content": {"rendered": 5}}])")},
      {"an object, not a list",
       qvtest::reply(200, R"({"content": {"rendered": "A | https://a/"}})")},
      {"a good page nested far too deep",
       qvtest::reply(200, R"([{"content": {"rendered": "A | https://a/"}, )"
                          R"("x": )" +
                              std::string(100000, '[') +
                              std::string(100000, ']') + "}]")},
      {"a good page past the size limit",
       qvtest::reply(200, page_reply("<p>New | https://new.example/</p>" +
                                     repeat("<p>.</p>", 150000)))},
      {"a redirect to http",
       [](const httplib::Request&, httplib::Response& res) {
         res.set_redirect(FrameEnvironment::get().plain().url() + "/p", 302);
       }},
  };
  for (const Case& c : cases) {
    qvtest::write_file(cache_, old);
    server().set_handler(c.handler);
    bool called = false;
    EXPECT_FALSE(common::_refresh_links(common::LINKS_PAGE_API(), cache_, [&] {
      called = true;
    })) << c.what;
    EXPECT_FALSE(called) << c.what;
    EXPECT_EQ(qvtest::read_file(cache_), old) << c.what;
  }
  EXPECT_TRUE(FrameEnvironment::get().plain().seen().empty());
}

TEST_F(Refresh, AFailedWriteCallsNothing) {
  server().set_handler(
      qvtest::reply(200, page_reply("<p>New | https://new.example/</p>")));
  // A folder in the place of the file makes the write fail for every user, whereas removed write
  // permission would not stop an administrator.
  std::filesystem::create_directories(cache_);  // a folder where the file goes
  bool called = false;
  // The page itself is good, so the failed write is the only reason for the false result. The
  // callback must stay silent, since there is no new cache to show.
  EXPECT_FALSE(common::_refresh_links(common::LINKS_PAGE_API(), cache_,
                                      [&] { called = true; }));
  EXPECT_FALSE(called);
}

}  // namespace
