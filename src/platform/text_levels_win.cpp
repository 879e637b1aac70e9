#include <usp10.h>
#include <windows.h>

#include <climits>

#include "platform/text_levels.h"

namespace platform {
namespace {

// UTF-16 for the API, with the code point each unit belongs to.
std::wstring utf16(const std::u32string& text,
                   std::vector<std::size_t>& owner) {
  std::wstring out;
  out.reserve(text.size());
  owner.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
      owner.push_back(i);
      owner.push_back(i);
    } else {
      out.push_back(c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)
                        ? static_cast<wchar_t>(0xFFFD)
                        : static_cast<wchar_t>(c));
      owner.push_back(i);
    }
  }
  return out;
}

// The CT_CTYPE2 direction class of each UTF-16 unit.
std::vector<WORD> directions(const std::wstring& wide) {
  std::vector<WORD> types(wide.size());
  if (wide.empty() || wide.size() > INT_MAX ||
      !GetStringTypeW(CT_CTYPE2, wide.data(), static_cast<int>(wide.size()),
                      types.data())) {
    return {};
  }
  return types;
}

}  // namespace

bool text_has_rtl(const std::u32string& text) {
  std::vector<std::size_t> owner;
  for (WORD t : directions(utf16(text, owner))) {
    if (t == C2_RIGHTTOLEFT) return true;
  }
  return false;
}

std::vector<unsigned char> text_levels(const std::u32string& text, bool ltr) {
  std::vector<std::size_t> owner;
  std::wstring wide = utf16(text, owner);
  if (wide.empty() || wide.size() > INT_MAX / 2) return {};
  const int n = static_cast<int>(wide.size());
  // The paragraph reads the way of its first strong letter.
  // Symbols outside the BMP (emoji) are neutral; some systems give their
  // surrogate halves a left-to-right class, so they are passed over.
  SCRIPT_STATE state{};
  const std::vector<WORD> types = ltr ? std::vector<WORD>{} : directions(wide);
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (wide[i] >= 0xD800 && wide[i] <= 0xDFFF) continue;
    if (types[i] == C2_LEFTTORIGHT) break;
    if (types[i] == C2_RIGHTTOLEFT) {
      state.uBidiLevel = 1;
      break;
    }
  }
  SCRIPT_CONTROL control{};
  // At most one item per unit, and the closing one.
  std::vector<SCRIPT_ITEM> items(static_cast<std::size_t>(n) + 2);
  int count = 0;
  if (FAILED(ScriptItemize(wide.data(), n, n + 1, &control, &state,
                           items.data(), &count)) ||
      count < 1) {
    return {};
  }
  std::vector<unsigned char> levels(text.size(), state.uBidiLevel);
  for (int k = 0; k < count; ++k) {
    auto level = static_cast<unsigned char>(items[k].a.s.uBidiLevel);
    for (int u = items[k].iCharPos; u < items[k + 1].iCharPos && u < n; ++u) {
      levels[owner[static_cast<std::size_t>(u)]] = level;
    }
  }
  return levels;
}

}  // namespace platform
