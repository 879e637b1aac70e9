#include "helpers/store/json_salvage.h"

#include <string>
#include <vector>

#include "helpers/json/json_scan.h"

namespace helpers {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the escape "\uXXXX" at `i`, or -1 when there is none.
int escape_at(std::string_view s, std::size_t i) {
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    int digit = hex_value(s[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// `member` with every surrogate escape that has no partner written as
// "\ufffd", as a UTF-16 program that cut a pair in two left it. Escapes
// stand only inside strings, and a backslash there hides the byte after
// it, so "\\ud800" (an escaped backslash) is left alone.
std::string mend_surrogates(std::string_view member) {
  std::string out;
  out.reserve(member.size());
  for (std::size_t i = 0; i < member.size(); ++i) {
    int unit = escape_at(member, i);
    if (unit < 0) {
      out += member[i];
      if (member[i] == '\\' && i + 1 < member.size()) out += member[++i];
      continue;
    }
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    int next = escape_at(member, i + 6);
    if (high && next >= 0xDC00 && next <= 0xDFFF) {
      out.append(member.substr(i, 12));
      i += 11;
    } else if (high || low) {
      out += "\\ufffd";
      i += 5;
    } else {
      out.append(member.substr(i, 6));
      i += 5;
    }
  }
  return out;
}

bool blank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The members of the array or object that `bytes` opens at `open`, as the
// texts between its top-level commas, up to its closing bracket or the end.
std::vector<std::string_view> members(std::string_view bytes,
                                      std::size_t open) {
  std::vector<std::string_view> out;
  std::size_t start = open + 1;
  long depth = 0;
  bool closed = !scan_structure(bytes, start, [&](char c, std::size_t i) {
    if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) {
        out.push_back(bytes.substr(start, i - start));
        return false;
      }
      --depth;
    } else if (depth == 0) {  // a comma between members
      out.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
    return true;
  });
  if (!closed) out.push_back(bytes.substr(start));
  return out;
}

}  // namespace

Salvaged salvage_json(std::string_view bytes) {
  Salvaged result;
  if (parse_json(bytes, result.value)) {
    result.as_is = true;
    return result;
  }
  std::size_t open = bytes.find_first_not_of(" \t\r\n");
  if (open == std::string_view::npos ||
      (bytes[open] != '[' && bytes[open] != '{')) {
    return result;
  }
  const bool array = bytes[open] == '[';
  result.value = array ? Json::array() : Json::object();
  for (std::string_view part : members(bytes, open)) {
    // "[]", "[1, ]": no member there. A blank between two commas is no
    // record either; the file is not as written all the same.
    if (blank(part)) continue;
    std::string text =
        array ? std::string(part) : "{" + std::string(part) + "}";
    Json member;
    bool read = parse_json(text, member);
    if (!read) {
      std::string mended = mend_surrogates(text);
      if (mended != text && parse_json(mended, member)) {
        read = true;
        ++result.damaged;
        result.mended.push_back(result.value.size());
      }
    }
    if (!read) {
      ++result.damaged;
      continue;
    }
    if (array) {
      result.value.push_back(std::move(member));
    } else {
      for (auto& [key, value] : member.items()) {
        result.value[key] = std::move(value);
      }
    }
  }
  return result;
}

}  // namespace helpers
