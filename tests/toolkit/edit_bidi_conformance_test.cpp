// The bidi core against Unicode's own conformance cases
// (BidiCharacterTest.txt, from Debian's unicode-data): resolved levels
// and the visual order of each case's line, for every case whose
// paragraph direction the layer can be asked for. The layer takes the
// direction from the text (with a fallback when it has no strong letter)
// and never forces one: auto cases all count, right-to-left ones where
// the text itself gives that direction. Left out, and counted: cases
// forced left to right, forced right to left against their text, and
// cases with non-spacing marks (the layer keeps a mark after its letter,
// rule L3, which the file does not apply).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/bidi/visual_line.h"

namespace {

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, sep)) out.push_back(part);
  return out;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

const char* test_file() {
  if (const char* env = std::getenv("QV_BIDI_CHARACTER_TEST")) return env;
  return "/usr/share/unicode/BidiCharacterTest.txt";
}

TEST(BidiConformance, LevelsAndOrderMatchUnicodesCases) {
  std::ifstream in(test_file());
  if (!in) GTEST_SKIP() << "no " << test_file() << " (package unicode-data)";
  int run = 0, with_marks = 0, forced_ltr = 0, forced_against_text = 0,
      failed = 0;
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = split(line, ';');
    if (f.size() < 5) continue;
    std::u32string text;
    for (const std::string& cp : words(f[0])) {
      text.push_back(static_cast<char32_t>(std::stoul(cp, nullptr, 16)));
    }
    const int dir = std::stoi(f[1]);
    const int para_level = std::stoi(f[2]);
    bool marks = false;
    for (char32_t c : text) marks = marks || tk::bidi::is_mark(c);
    if (marks) {
      ++with_marks;
      continue;
    }
    if (dir == 0) {
      ++forced_ltr;  // the layer never asks for left to right
      continue;
    }
    // Auto is asked with the fallback UAX #9 gives (left to right), right
    // to left with its own as the fallback.
    const bool fallback_rtl = dir == 1;
    tk::bidi::Paragraph p = tk::bidi::analyse(text, fallback_rtl);
    if (dir == 1 && !p.rtl) {
      ++forced_against_text;
      continue;
    }
    ++run;
    const int n = static_cast<int>(text.size());
    tk::bidi::VisualLine v = tk::bidi::visual_line(p, 0, n);
    std::vector<std::string> want_levels = words(f[3]);
    std::vector<std::string> want_order = words(f[4]);
    bool ok = (p.rtl ? 1 : 0) == para_level &&
              static_cast<int>(want_levels.size()) == n;
    std::vector<bool> removed(static_cast<std::size_t>(n), false);
    for (int i = 0; ok && i < n; ++i) {
      const std::string& w = want_levels[static_cast<std::size_t>(i)];
      if (w == "x") {
        removed[static_cast<std::size_t>(i)] = true;
      } else {
        ok = std::stoi(w) == v.levels[static_cast<std::size_t>(i)];
      }
    }
    std::vector<std::string> got_order;
    for (int k : v.order) {
      if (!removed[static_cast<std::size_t>(k)]) {
        got_order.push_back(std::to_string(k));
      }
    }
    ok = ok && got_order == want_order;
    if (!ok && ++failed <= 10) {
      ADD_FAILURE() << "line " << line_no << ": " << line;
    }
  }
  EXPECT_EQ(failed, 0);
  EXPECT_GT(run, 20000);
  std::printf(
      "bidi cases run %d; left out: %d with marks, %d forced left to right, "
      "%d forced right to left against their text\n",
      run, with_marks, forced_ltr, forced_against_text);
}

TEST(BidiConformance, DirectionComesFromTheFirstStrongLetter) {
  struct Row {
    const char32_t* text;
    bool fallback_rtl, rtl;
  };
  const Row rows[] = {
      {U"abc \u05D0", true, false},
      {U"\u0627 abc", false, true},
      {U"123 ...", true, true},
      {U"123 ...", false, false},
      {U"", true, true},
      // A letter inside an isolate does not count (P2).
      {U"\u2067abc\u2069 \u05D0", false, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(tk::bidi::paragraph_rtl(r.text, r.fallback_rtl), r.rtl);
  }
}

}  // namespace
