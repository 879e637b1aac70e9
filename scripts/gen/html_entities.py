#!/usr/bin/env python3
"""Writes src/common/html_entities.cpp: the HTML5 named character
references from Python's html.entities.html5 (the WHATWG list), sorted by
name bytewise for the binary search in the lookup.

  python3 scripts/gen/html_entities.py > src/common/html_entities.cpp
  python3 scripts/gen/html_entities.py --check src/common/html_entities.cpp
"""
import html.entities
import sys

import generated

HEAD = """\
// GENERATED FILE by scripts/gen/html_entities.py: the HTML5 named
// character references, sorted by name (bytewise), the name without its
// "&" and with its ";" where the name has one (the legacy names appear
// both ways). Do not edit by hand.
#include <algorithm>
#include <iterator>

#include "common/html_refs.h"
#include "common/html_refs_internal.h"

namespace common {
namespace {

struct NamedReference {
  std::string_view name;
  std::string_view value;
};

constexpr NamedReference kNamed[] = {
"""

TAIL = """\
};

}  // namespace

std::size_t _named_reference_count() { return std::size(kNamed); }

std::optional<std::string_view> _named_reference(std::string_view name) {
  auto it = std::lower_bound(
      std::begin(kNamed), std::end(kNamed), name,
      [](const NamedReference& r, std::string_view n) { return r.name < n; });
  if (it == std::end(kNamed) || it->name != name) return std::nullopt;
  return it->value;
}

}  // namespace common
"""


def escape(value):
    return "".join("\\x%02X" % b for b in value.encode("utf-8"))


def source():
    items = sorted(html.entities.html5.items(), key=lambda kv: kv[0].encode())
    rows = "".join('    {"%s", "%s"},\n' % (name, escape(value))
                   for name, value in items)
    return HEAD + rows + TAIL


if __name__ == "__main__":
    sys.exit(generated.main(sys.argv, source, "scripts/gen/html_entities.py",
                            __doc__))
