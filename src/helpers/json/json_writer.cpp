#include "helpers/json/json_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace helpers {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at s[i] (a byte of 0x80 or
// more), or 0 when there is none; then `*bad` is how many bytes make up
// the invalid part to replace: the lead byte alone when it can start no
// sequence, else the bytes that could still have begun a valid one.
std::size_t utf8_length(const unsigned char* s, std::size_t n, std::size_t i,
                        std::size_t* bad) {
  unsigned char c = s[i];
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    *bad = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k < len && i + k < n; ++k) {
    unsigned char cc = s[i + k];
    if (k == 1 ? (cc < lo || cc > hi) : (cc & 0xC0) != 0x80) break;
  }
  if (k == len) return len;
  *bad = k;
  return 0;
}

void write_string(const std::string& str, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* s = reinterpret_cast<const unsigned char*>(str.data());
  const std::size_t n = str.size();
  out.push_back('"');
  // Bytes that need nothing are copied in runs.
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    // Two-byte letters (Arabic among them) checked in line.
    if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      i += 2;
      continue;
    }
    std::size_t bad = 0;
    if (c >= 0x80) {
      if (std::size_t len = utf8_length(s, n, i, &bad)) {
        i += len;
        continue;
      }
    }
    out.append(str, run, i - run);
    if (bad > 0) {
      out.append(kReplacement);
      i += bad;
    } else {
      switch (c) {
        case '"':
          out.append("\\\"");
          break;
        case '\\':
          out.append("\\\\");
          break;
        case '\b':
          out.append("\\b");
          break;
        case '\t':
          out.append("\\t");
          break;
        case '\n':
          out.append("\\n");
          break;
        case '\f':
          out.append("\\f");
          break;
        case '\r':
          out.append("\\r");
          break;
        default: {
          const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
          out.append(u, sizeof u);
        }
      }
      ++i;
    }
    run = i;
  }
  out.append(str, run, n - run);
  out.push_back('"');
}

template <typename Int>
void write_integer(Int v, std::string& out) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}

void new_line(std::size_t depth, std::string& out) {
  out.append("\r\n");
  out.append(depth, ' ');
}

void write_value(const Json& v, std::size_t depth, std::string& out) {
  switch (v.type()) {
    case Json::value_t::object: {
      if (v.empty()) {
        out.append("{}");
        return;
      }
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : v.items()) {
        if (!first) out.push_back(',');
        first = false;
        new_line(depth + 1, out);
        write_string(key, out);
        out.append(": ");
        write_value(member, depth + 1, out);
      }
      new_line(depth, out);
      out.push_back('}');
      return;
    }
    case Json::value_t::array: {
      if (v.empty()) {
        out.append("[]");
        return;
      }
      out.push_back('[');
      bool first = true;
      for (const Json& element : v) {
        if (!first) out.push_back(',');
        first = false;
        new_line(depth + 1, out);
        write_value(element, depth + 1, out);
      }
      new_line(depth, out);
      out.push_back(']');
      return;
    }
    case Json::value_t::string:
      write_string(v.get_ref<const std::string&>(), out);
      return;
    case Json::value_t::boolean:
      out.append(v.get<bool>() ? "true" : "false");
      return;
    case Json::value_t::number_integer:
      write_integer(v.get<std::int64_t>(), out);
      return;
    case Json::value_t::number_unsigned:
      write_integer(v.get<std::uint64_t>(), out);
      return;
    case Json::value_t::number_float:
      // Shortest round-trip digits in nlohmann's own spelling ("1.0",
      // "1e+100", null for NaN); rare in stored records.
      out.append(v.dump());
      return;
    case Json::value_t::binary: {
      // Never made from text; laid out as nlohmann does.
      const auto& bytes = v.get_binary();
      out.push_back('{');
      new_line(depth + 1, out);
      out.append("\"bytes\": [");
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k > 0) out.append(", ");
        write_integer(static_cast<unsigned>(bytes[k]), out);
      }
      out.append("],");
      new_line(depth + 1, out);
      out.append("\"subtype\": ");
      if (bytes.has_subtype()) {
        write_integer(bytes.subtype(), out);
      } else {
        out.append("null");
      }
      new_line(depth, out);
      out.push_back('}');
      return;
    }
    case Json::value_t::discarded:
      out.append("<discarded>");
      return;
    case Json::value_t::null:
      out.append("null");
      return;
  }
}

bool take(std::string_view text, std::size_t& pos, std::string_view what) {
  if (text.size() - pos < what.size() ||
      text.compare(pos, what.size(), what) != 0)
    return false;
  pos += what.size();
  return true;
}

bool take_line(std::string_view text, std::size_t& pos, std::size_t depth) {
  if (!take(text, pos, "\r\n") || text.size() - pos < depth) return false;
  for (std::size_t k = 0; k < depth; ++k) {
    if (text[pos + k] != ' ') return false;
  }
  pos += depth;
  return true;
}

// The byte an escape the writer makes stands for, -1 for any other.
int escaped_byte(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return -1;
  switch (text[pos++]) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case 'b':
      return '\b';
    case 't':
      return '\t';
    case 'n':
      return '\n';
    case 'f':
      return '\f';
    case 'r':
      return '\r';
    case 'u': {
      // Only control bytes are written as \u00XX, in lower case.
      if (text.size() - pos < 4 || text.compare(pos, 2, "00") != 0) return -1;
      int v = 0;
      for (std::size_t k = pos + 2; k < pos + 4; ++k) {
        char c = text[k];
        if (c >= '0' && c <= '9') {
          v = v * 16 + (c - '0');
        } else if (c >= 'a' && c <= 'f') {
          v = v * 16 + (c - 'a' + 10);
        } else {
          return -1;
        }
      }
      pos += 4;
      // The five with a short escape are never written this way.
      bool short_form =
          v == '\b' || v == '\t' || v == '\n' || v == '\f' || v == '\r';
      return v < 0x20 && !short_form ? v : -1;
    }
    default:
      return -1;
  }
}

// Whether write_string(str) gives the text at `pos`. What the writer
// copied as it was holds no quote, backslash or control byte, so a run up
// to the next of those must equal the string's bytes there; any string
// equal to it on those runs and on the escaped bytes writes the same
// (an invalid sequence and the U+FFFD it is written as both give U+FFFD).
bool runs_written_as(const std::string& str, std::string_view text,
                     std::size_t& pos) {
  if (!take(text, pos, "\"")) return false;
  const char* s = str.data();
  const std::size_t n = str.size();
  std::size_t j = 0;
  for (;;) {
    const char* base = text.data() + pos;
    const std::size_t rest = text.size() - pos;
    const void* backslash = std::memchr(base, '\\', rest);
    std::size_t limit = backslash != nullptr
                            ? static_cast<const char*>(backslash) - base
                            : rest;
    const void* quote = std::memchr(base, '"', limit);
    std::size_t run =
        quote != nullptr ? static_cast<const char*>(quote) - base : limit;
    if (run > n - j || std::memcmp(base, s + j, run) != 0) return false;
    j += run;
    pos += run;
    if (quote != nullptr) {
      ++pos;
      return j == n;
    }
    if (backslash == nullptr) return false;  // the text ends in the string
    ++pos;
    int byte = escaped_byte(text, pos);
    if (byte < 0 || j == n || static_cast<unsigned char>(s[j]) != byte)
      return false;
    ++j;
  }
}

// runs_written_as, and when that finds a difference, the string written
// and compared: a string with invalid UTF-8 differs from its U+FFFD form
// in its bytes, not in what it writes.
bool string_written_as(const std::string& str, std::string_view text,
                       std::size_t& pos) {
  std::size_t at = pos;
  if (runs_written_as(str, text, at)) {
    pos = at;
    return true;
  }
  std::string own;
  write_string(str, own);
  return take(text, pos, own);
}

bool value_written_as(const Json& v, std::size_t depth, std::string_view text,
                      std::size_t& pos) {
  switch (v.type()) {
    case Json::value_t::object: {
      if (v.empty()) return take(text, pos, "{}");
      if (!take(text, pos, "{")) return false;
      bool first = true;
      for (const auto& [key, member] : v.items()) {
        if (!first && !take(text, pos, ",")) return false;
        first = false;
        if (!take_line(text, pos, depth + 1) ||
            !string_written_as(key, text, pos) || !take(text, pos, ": ") ||
            !value_written_as(member, depth + 1, text, pos))
          return false;
      }
      return take_line(text, pos, depth) && take(text, pos, "}");
    }
    case Json::value_t::array: {
      if (v.empty()) return take(text, pos, "[]");
      if (!take(text, pos, "[")) return false;
      bool first = true;
      for (const Json& element : v) {
        if (!first && !take(text, pos, ",")) return false;
        first = false;
        if (!take_line(text, pos, depth + 1) ||
            !value_written_as(element, depth + 1, text, pos))
          return false;
      }
      return take_line(text, pos, depth) && take(text, pos, "]");
    }
    case Json::value_t::string:
      return string_written_as(v.get_ref<const std::string&>(), text, pos);
    default: {
      // Numbers, booleans and null: short, written and compared.
      std::string own;
      write_value(v, depth, own);
      return take(text, pos, own);
    }
  }
}

}  // namespace

void write_json(const Json& value, std::string& out) {
  write_value(value, 0, out);
}

void write_json_at(const Json& value, std::size_t depth, std::string& out) {
  write_value(value, depth, out);
}

bool written_as(const Json& value, std::size_t depth, std::string_view text,
                std::size_t& pos) {
  std::size_t at = pos;
  if (at > text.size() || !value_written_as(value, depth, text, at))
    return false;
  pos = at;
  return true;
}

}  // namespace helpers
