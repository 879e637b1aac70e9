#include "tools_daily/hosts_block.h"

#include <algorithm>
#include <set>

#include "helpers/text/text.h"
#include "platform/hosts.h"

namespace tools_daily::hosts_block {

namespace {

// The length of the line end at `pos` (CR LF, LF or a lone CR), 0 if none.
std::size_t line_end_at(std::string_view text, std::size_t pos) {
  if (text.compare(pos, 2, "\r\n") == 0) return 2;
  if (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) return 1;
  return 0;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t n = line_end_at(text, i)) {
      lines.push_back(text.substr(start, i - start));
      i += n;
      start = i;
    } else {
      ++i;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

void replace_all(std::string& s, std::string_view what) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = s.find(what, pos)) != std::string::npos;) {
    out.append(s, pos, at - pos);
    pos = at + what.size();
  }
  out.append(s, pos);
  s = std::move(out);
}

std::string_view without_www(std::string_view name) {
  if (name.starts_with("www.")) name.remove_prefix(4);
  return name;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Dot-separated labels of lower-case ASCII letters, digits and inner
// hyphens, the last one not all digits (so no address passes), and the
// lengths DNS allows. Anything else could carry a line end, a second
// field or an address into the hosts file.
bool valid_host(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::string_view last;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = host.find('.', start);
    std::string_view label = host.substr(start, dot == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : dot - start);
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!((c >= 'a' && c <= 'z') || is_digit(c) || c == '-')) return false;
    }
    last = label;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return !std::all_of(last.begin(), last.end(), is_digit);
}

}  // namespace

std::string strip_block(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t start = text.find(START, pos);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(END, start + START.size());
    if (end == std::string_view::npos) break;
    out.append(text.substr(pos, start - pos));
    pos = end + END.size();
    pos += line_end_at(text, pos);
  }
  out.append(text.substr(pos));
  return out;
}

std::vector<std::string> listed(std::string_view text) {
  std::size_t start = text.find(START);
  if (start == std::string_view::npos) return {};
  start += START.size();
  std::size_t end = text.find(END, start);
  if (end == std::string_view::npos) return {};
  std::set<std::string> names;
  for (std::string_view line : split_lines(text.substr(start, end - start))) {
    if (line.starts_with("#")) continue;
    std::vector<std::string_view> f = fields(line);
    // A line without a name (blank, or an address alone) lists nothing.
    if (f.size() < 2 || f[1].starts_with("www.")) continue;
    names.emplace(f[1]);
  }
  return {names.begin(), names.end()};
}

std::vector<std::string> custom_sites(std::string_view text,
                                      std::vector<std::string>* skipped) {
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    if (helpers::is_space(helpers::decode_utf8(text, i))) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.append(text.substr(at, i - at));
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));

  std::vector<std::string> hosts;
  for (std::string& p : pieces) {
    if (p.find('.') == std::string::npos) {
      if (skipped != nullptr) skipped->push_back(p);
      continue;
    }
    const std::string typed = p;
    p = helpers::ascii_lower(p);
    replace_all(p, "https://");
    replace_all(p, "http://");
    std::string_view host(p);
    host = host.substr(0, host.find('/'));
    host = without_www(host);
    if (valid_host(host)) {
      hosts.emplace_back(host);
    } else if (skipped != nullptr) {
      skipped->push_back(typed);
    }
  }
  return hosts;
}

std::vector<std::string> domains(std::span<const std::string_view> presets,
                                 std::string_view typed) {
  std::vector<std::string> all;
  for (std::string_view list : presets) {
    for (std::size_t start = 0; start <= list.size();) {
      std::size_t space = list.find(' ', start);
      if (space == std::string_view::npos) space = list.size();
      all.emplace_back(list.substr(start, space - start));
      start = space + 1;
    }
  }
  // Typed sites come without their one "www." already; stripping again
  // would turn "www.www.example.com" into "example.com".
  for (std::string& site : custom_sites(typed)) all.push_back(std::move(site));
  std::vector<std::string> out;
  for (std::string& name : all) {
    if (name.empty()) continue;
    if (std::find(out.begin(), out.end(), name) == out.end()) {
      out.push_back(std::move(name));
    }
  }
  return out;
}

std::string with_block(std::string_view text,
                       const std::vector<std::string>& domains) {
  const std::string_view eol = platform::hosts_line_end();
  std::string out = strip_block(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  out.append(eol).append(eol).append(START).append(eol);
  for (const std::string& d : domains) {
    for (std::string_view prefix : PREFIXES) {
      out.append("0.0.0.0 ").append(prefix).append(d).append(eol);
    }
  }
  out.append(END).append(eol);
  return out;
}

}  // namespace tools_daily::hosts_block
