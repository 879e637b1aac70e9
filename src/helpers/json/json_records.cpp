#include "helpers/json/json_records.h"

#include <cstring>
#include <string>

namespace helpers {

namespace {

constexpr int kMaxMembers = 64;

struct Reader {
  const char* p;
  const char* end;

  void blank() {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
      ++p;
  }
  bool take(char c) {
    blank();
    if (p == end || *p != c) return false;
    ++p;
    return true;
  }

  // Moves past one well-formed UTF-8 sequence at p (a byte of 0x80 or
  // more), the forms nlohmann's lexer accepts: no overlong forms, no
  // surrogates, nothing past U+10FFFF.
  bool utf8() {
    auto c = static_cast<unsigned char>(*p);
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(p[k]);
      if (k == 1 ? (cc < lo || cc > hi) : (cc & 0xC0) != 0x80) return false;
    }
    p += len;
    return true;
  }

  bool string(std::string& out) {
    blank();
    if (p == end || *p != '"') return false;
    ++p;
    const char* run = p;
    for (;;) {
      if (p == end) return false;
      auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        out.append(run, p);
        ++p;
        return true;
      }
      if (c < 0x20) return false;
      if (c < 0x80 && c != '\\') {
        ++p;
        continue;
      }
      if (c >= 0x80) {
        if (!utf8()) return false;
        continue;
      }
      // A backslash.
      out.append(run, p);
      if (end - p < 2) return false;
      char e = p[1];
      char byte;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          byte = e;
          break;
        case 'b':
          byte = '\b';
          break;
        case 'f':
          byte = '\f';
          break;
        case 'n':
          byte = '\n';
          break;
        case 'r':
          byte = '\r';
          break;
        case 't':
          byte = '\t';
          break;
        default:
          return false;  // \u and anything else: nlohmann's to read
      }
      out.push_back(byte);
      p += 2;
      run = p;
    }
  }

  bool word(std::string_view w) {
    if (static_cast<std::size_t>(end - p) < w.size() ||
        std::memcmp(p, w.data(), w.size()) != 0)
      return false;
    p += w.size();
    return true;
  }

  bool value(Json& out) {
    blank();
    if (p == end) return false;
    switch (*p) {
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        out = true;
        return word("true");
      case 'f':
        out = false;
        return word("false");
      case 'n':
        out = nullptr;
        return word("null");
      default:
        return false;
    }
  }

  bool record(Json& out) {
    if (!take('{')) return false;
    out = Json::object();
    blank();
    if (p < end && *p == '}') {
      ++p;
      return true;
    }
    for (int members = 0;; ++members) {
      // Looking for a key twice costs a pass over the members: a record
      // of many is left to nlohmann.
      if (members == kMaxMembers) return false;
      std::string key;
      Json v;
      if (!string(key) || !take(':') || !value(v)) return false;
      if (!out.emplace(std::move(key), std::move(v)).second) return false;
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }
};

}  // namespace

bool read_flat_records(std::string_view bytes, Json& out) {
  Reader r{bytes.data(), bytes.data() + bytes.size()};
  Json array = Json::array();
  if (!r.take('[')) return false;
  r.blank();
  if (r.p < r.end && *r.p == ']') {
    ++r.p;
  } else {
    for (;;) {
      Json rec;
      if (!r.record(rec)) return false;
      array.push_back(std::move(rec));
      if (r.take(']')) break;
      if (!r.take(',')) return false;
    }
  }
  r.blank();
  if (r.p != r.end) return false;
  out = std::move(array);
  return true;
}

}  // namespace helpers
