// A UI Automation client's view of the providers, called in this process:
// COM references, the properties a reader asks for, and a walk through
// Navigate as a client walks the raw view.
#ifndef QV_TESTS_TOOLS_DAILY_UIA_PROBE_WIN_H_
#define QV_TESTS_TOOLS_DAILY_UIA_PROBE_WIN_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/uia_fragment_win.h"
#include "platform/utf8.h"
#include "toolkit/access/tree.h"

namespace qvtest::uia_probe {

namespace uia = platform::access::uia;

// Owns one COM reference.
template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* q) : p(q) {}
  Ref(Ref&& o) noexcept : p(o.p) { o.p = nullptr; }
  Ref& operator=(Ref&& o) noexcept {
    std::swap(p, o.p);
    return *this;
  }
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T** out() { return &p; }
  explicit operator bool() const { return p != nullptr; }
};

inline std::wstring w(const std::string& utf8) {
  return uia::utf16(platform::utf8_decode(utf8));
}

inline std::wstring take(BSTR b) {
  std::wstring s = b ? std::wstring(b, SysStringLen(b)) : std::wstring();
  SysFreeString(b);
  return s;
}

inline std::wstring string_property(IRawElementProviderSimple* p,
                                    PROPERTYID id) {
  VARIANT v;
  if (FAILED(p->GetPropertyValue(id, &v)) || v.vt != VT_BSTR) {
    VariantClear(&v);
    return {};
  }
  return take(v.bstrVal);
}

inline int int_property(IRawElementProviderSimple* p, PROPERTYID id) {
  VARIANT v;
  if (FAILED(p->GetPropertyValue(id, &v))) return -1;
  return v.vt == VT_I4 ? v.lVal : -1;
}

inline std::wstring name_of(IRawElementProviderSimple* p) {
  return string_property(p, UIA_NamePropertyId);
}

inline int control_type_of(IRawElementProviderSimple* p) {
  return int_property(p, UIA_ControlTypePropertyId);
}

template <class T>
Ref<T> as(IUnknown* u) {
  Ref<T> r;
  if (u) u->QueryInterface(__uuidof(T), reinterpret_cast<void**>(r.out()));
  return r;
}

// Calls `fn` on `from` and every fragment under it, depth first.
inline void walk(IRawElementProviderFragment* from,
                 const std::function<void(IRawElementProviderSimple*)>& fn,
                 int depth = 0) {
  if (!from || depth > 40) return;
  if (auto simple = as<IRawElementProviderSimple>(from)) fn(simple.p);
  IRawElementProviderFragment* child = nullptr;
  from->Navigate(NavigateDirection_FirstChild, &child);
  while (child) {
    walk(child, fn, depth + 1);
    IRawElementProviderFragment* next = nullptr;
    child->Navigate(NavigateDirection_NextSibling, &next);
    child->Release();
    child = next;
  }
}

// The first fragment under `from` for which `pred` holds, AddRef'ed.
inline Ref<IRawElementProviderFragment> find(
    IRawElementProviderFragment* from,
    const std::function<bool(IRawElementProviderSimple*)>& pred) {
  Ref<IRawElementProviderFragment> hit;
  walk(from, [&](IRawElementProviderSimple* p) {
    if (!hit && pred(p)) hit = as<IRawElementProviderFragment>(p);
  });
  return hit;
}

inline Ref<IRawElementProviderFragment> window_root(const tk::Widget& top) {
  tk::access::Node* n = tk::access::node_of(top);
  if (!n) return {};
  HWND hwnd = reinterpret_cast<HWND>(n->native_window());
  Ref<IRawElementProviderSimple> simple(uia::provider_for_window(hwnd));
  return as<IRawElementProviderFragment>(simple.p);
}

}  // namespace qvtest::uia_probe

#endif  // QV_TESTS_TOOLS_DAILY_UIA_PROBE_WIN_H_
