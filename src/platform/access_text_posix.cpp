#include "platform/access_text_posix.h"

#include <glib.h>

#include <algorithm>

namespace platform::access::text {
namespace {

bool wordish(char32_t c) {
  return g_unichar_isalnum(c) || g_unichar_ismark(c) || c == U'_';
}

bool ends_sentence(char32_t c) {
  return c == U'.' || c == U'!' || c == U'?' || c == U'\u061F' || c == U'\n';
}

int size_of(const std::u32string& t) { return static_cast<int>(t.size()); }

// Whether a span of `b` starts at `i` (0 < i < size).
bool starts_at(const std::u32string& t, int i, Boundary b) {
  switch (b) {
    case Boundary::kChar:
      return true;
    case Boundary::kWordStart:
      return wordish(t[i]) && !wordish(t[i - 1]);
    case Boundary::kWordEnd:
      return wordish(t[i - 1]) && !wordish(t[i]);
    case Boundary::kSentenceStart: {
      if (t[i] == U' ' || t[i] == U'\t') return false;
      int j = i - 1;
      while (j > 0 && (t[j] == U' ' || t[j] == U'\t')) --j;
      return ends_sentence(t[j]);
    }
    case Boundary::kSentenceEnd:
      return (ends_sentence(t[i - 1]) && t[i - 1] != U'\n') || t[i] == U'\n';
    case Boundary::kLineStart:
      return t[i - 1] == U'\n';
    case Boundary::kLineEnd:
      return t[i] == U'\n';
  }
  return false;
}

}  // namespace

Span at(const std::u32string& t, int offset, Boundary b) {
  const int n = size_of(t);
  offset = std::clamp(offset, 0, n);
  if (b == Boundary::kChar) {
    return offset < n ? Span{offset, offset + 1} : Span{n, n};
  }
  int start = std::min(offset, n - 1);
  if (n == 0) return {};
  // The boundary at or before `offset`, then the first one after it.
  while (start > 0 && !starts_at(t, start, b)) --start;
  int end = std::max(start, offset) + 1;
  while (end < n && !starts_at(t, end, b)) ++end;
  return {start, std::min(end, n)};
}

Span before(const std::u32string& t, int offset, Boundary b) {
  Span here = at(t, offset, b);
  if (here.start == 0) return {0, 0};
  return at(t, here.start - 1, b);
}

Span after(const std::u32string& t, int offset, Boundary b) {
  Span here = at(t, offset, b);
  const int n = size_of(t);
  if (here.end >= n) return {n, n};
  return at(t, here.end, b);
}

Span unit_at(const std::u32string& t, int offset, Unit u) {
  const int n = size_of(t);
  offset = std::clamp(offset, 0, n);
  switch (u) {
    case Unit::kChar:
      return at(t, offset, Boundary::kChar);
    case Unit::kWord: {
      int i = offset;
      while (i < n && !wordish(t[i])) ++i;
      if (i == n) {
        // After the last word: the last one.
        i = std::min(offset, n);
        while (i > 0 && !wordish(t[i - 1])) --i;
        if (i == 0) return {offset, offset};
        --i;
      }
      int start = i, end = i;
      while (start > 0 && wordish(t[start - 1])) --start;
      while (end < n && wordish(t[end])) ++end;
      return {start, end};
    }
    case Unit::kSentence: {
      Span s = at(t, offset, Boundary::kSentenceStart);
      while (s.end > s.start &&
             (t[s.end - 1] == U' ' || t[s.end - 1] == U'\n' ||
              t[s.end - 1] == U'\t')) {
        --s.end;
      }
      return s;
    }
    case Unit::kLine:
    case Unit::kParagraph: {
      Span s = at(t, offset, Boundary::kLineStart);
      if (s.end > s.start && t[s.end - 1] == U'\n') --s.end;
      return s;
    }
  }
  return {};
}

}  // namespace platform::access::text
