#include "platform/uia_win.h"
#include "platform/utf8.h"

namespace platform::access::uia {
namespace {

template <class Fn>
void load(HMODULE dll, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

Api load_api(bool& ok) {
  Api a;
  // Loaded only once a reader listens; the programs start where it is
  // missing.
  HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
  ok = dll != nullptr;
  if (!ok) return a;
  load(dll, "UiaReturnRawElementProvider", a.return_raw_element_provider);
  load(dll, "UiaHostProviderFromHwnd", a.host_provider_from_hwnd);
  load(dll, "UiaRaiseAutomationEvent", a.raise_automation_event);
  load(dll, "UiaRaiseAutomationPropertyChangedEvent", a.raise_property_changed);
  load(dll, "UiaRaiseStructureChangedEvent", a.raise_structure_changed);
  load(dll, "UiaClientsAreListening", a.clients_are_listening);
  load(dll, "UiaDisconnectProvider", a.disconnect_provider);
  load(dll, "UiaGetReservedNotSupportedValue", a.reserved_not_supported);
  ok = a.return_raw_element_provider && a.host_provider_from_hwnd &&
       a.raise_automation_event && a.raise_property_changed &&
       a.raise_structure_changed && a.clients_are_listening;
  return a;
}

}  // namespace

const Api* api() {
  static bool ok = false;
  static const Api a = load_api(ok);
  return ok ? &a : nullptr;
}

std::wstring utf16(std::u32string_view cps) {
  std::wstring out;
  out.reserve(cps.size());
  for (char32_t c : cps) {
    if (c >= 0x110000 || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
  }
  return out;
}

std::u32string code_points(const wchar_t* s, std::size_t n) {
  std::u32string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = static_cast<char16_t>(s[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 &&
        s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) +
          (static_cast<char16_t>(s[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    out.push_back(c);
  }
  return out;
}

BSTR bstr(const std::string& utf8) {
  std::wstring w = utf16(utf8_decode(utf8));
  return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

}  // namespace platform::access::uia
