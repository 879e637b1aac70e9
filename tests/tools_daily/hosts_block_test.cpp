// The hosts file block's rules without Tk: the sites a user may type, what
// a block lists, and the file's text with a block written or taken out.
#include "tools_daily/hosts_block.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts.h"

namespace {

namespace hosts_block = tools_daily::hosts_block;
using Strings = std::vector<std::string>;

TEST(HostsBlockSites, TypedSitesBecomeHostNamesOnly) {
  struct Case {
    std::string typed;
    Strings hosts;
  };
  const Case cases[] = {
      {"https://WWW.Example.com/path", {"example.com"}},
      {"http://a.com/x/y www.b.org:", {"a.com"}},
      {"nodot /path.com https:// www.", {}},
      // Line breaks and Unicode spaces separate sites like blanks.
      {"a.com\nb.com\r\nc.com\u00a0d.com\u2028e.com\u3000f.com\tg.com",
       {"a.com", "b.com", "c.com", "d.com", "e.com", "f.com", "g.com"}},
      // Nothing typed may add a line of its own or an address.
      {"evil.com\n1.2.3.4 good.com", {"evil.com", "good.com"}},
      {"bad.com#x semi;colon.com ex_ample.com ümlaut.com -lead.com a..b", {}},
      {"sub-domain.Example.CO.uk", {"sub-domain.example.co.uk"}},
      // One "www." goes, and only one.
      {"www.www.example.com", {"www.example.com"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts_block::custom_sites(c.typed), c.hosts) << c.typed;
  }
}

TEST(HostsBlockSites, PiecesThatAreNoHostNameAreListedAsTyped) {
  struct Case {
    std::string typed;
    Strings skipped;
  };
  const Case cases[] = {
      {"example.com https://WWW.A.com/x", {}},
      {"1.2.3.4 مثال.com Good.com", {"1.2.3.4", "مثال.com"}},
      {"nodot /path.com https:// www.",
       {"nodot", "/path.com", "https://", "www."}},
      {"bad.com#x ex_ample.com -lead.com a..b",
       {"bad.com#x", "ex_ample.com", "-lead.com", "a..b"}},
  };
  for (const Case& c : cases) {
    Strings skipped;
    hosts_block::custom_sites(c.typed, &skipped);
    EXPECT_EQ(skipped, c.skipped) << c.typed;
  }
}

TEST(HostsBlockStrip, UnpairedMarkersStay) {
  const std::string S(hosts_block::START), E(hosts_block::END);
  struct Case {
    std::string text;
    std::string stripped;
  };
  const Case cases[] = {
      {"a\n" + E + "\nb\n" + S + "\nc", "a\n" + E + "\nb\n" + S + "\nc"},
      {"x " + S + " y " + E + " z", "x  z"},
      {S + E + "\r\n" + S + "\n" + E + "\rq", "q"},
      {S + "\n" + S + "\n" + E + "\n\n", "\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts_block::strip_block(c.text), c.stripped) << c.text;
  }
}

TEST(HostsBlockWrite, TheBlockGoesLastAfterOneEmptyLineAndListsItsNames) {
  const std::string eol(platform::hosts_line_end());
  const std::string before =
      "127.0.0.1 localhost\n# >>> Velmora blocker\n"
      "0.0.0.0 old.com\n# <<< Velmora blocker\n\n";
  const std::string written =
      hosts_block::with_block(before, {"a.com", "b.org"});
  EXPECT_EQ(written, "127.0.0.1 localhost" + eol + eol +
                         "# >>> Velmora blocker" + eol + "0.0.0.0 a.com" + eol +
                         "0.0.0.0 www.a.com" + eol + "0.0.0.0 m.a.com" + eol +
                         "0.0.0.0 web.a.com" + eol + "0.0.0.0 b.org" + eol +
                         "0.0.0.0 www.b.org" + eol + "0.0.0.0 m.b.org" + eol +
                         "0.0.0.0 web.b.org" + eol + "# <<< Velmora blocker" +
                         eol);
  EXPECT_EQ(hosts_block::listed(written),
            (Strings{"a.com", "b.org", "m.a.com", "m.b.org", "web.a.com",
                     "web.b.org"}));
  EXPECT_EQ(hosts_block::strip_block(written),
            "127.0.0.1 localhost" + eol + eol);
}

TEST(HostsBlockList, OnlyTheFirstBlocksNamedLinesCount) {
  const struct {
    std::string text;
    Strings names;
  } cases[] = {
      {"no block here\n", {}},
      {"# >>> Velmora blocker\n0.0.0.0 a.com\n", {}},
      {"# >>> Velmora blocker\r\n# 0.0.0.0 c.com\r\n0.0.0.0\r\n"
       "\t0.0.0.0\tb.com x\r0.0.0.0 www.b.com\r\n"
       "# <<< Velmora blocker\r\n"
       "# >>> Velmora blocker\n0.0.0.0 z.com\n# <<< Velmora blocker\n",
       {"b.com"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hosts_block::listed(c.text), c.names) << c.text;
  }
}

TEST(HostsBlockDomains, PresetsInOrderThenTypedSitesEachOnce) {
  const std::string_view presets[] = {"x.com twitter.com", "x.com reddit.com"};
  EXPECT_EQ(hosts_block::domains(presets, "Reddit.com www.www.a.com nodot"),
            (Strings{"x.com", "twitter.com", "reddit.com", "www.a.com"}));
}

}  // namespace
