#include "platform/uia_fragment_win.h"

#include <string>
#include <vector>

namespace platform::access::uia {
namespace {

constexpr HRESULT kGone = static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE);

CONTROLTYPEID control_type(Role r) {
  switch (r) {
    case Role::kWindow:
    case Role::kDialog:
      return UIA_WindowControlTypeId;
    case Role::kButton:
      return UIA_ButtonControlTypeId;
    case Role::kCheckBox:
      return UIA_CheckBoxControlTypeId;
    case Role::kRadioButton:
      return UIA_RadioButtonControlTypeId;
    case Role::kEdit:
      return UIA_EditControlTypeId;
    case Role::kList:
      return UIA_ListControlTypeId;
    case Role::kListItem:
      return UIA_ListItemControlTypeId;
    case Role::kLabel:
      return UIA_TextControlTypeId;
    case Role::kComboBox:
      return UIA_ComboBoxControlTypeId;
    case Role::kGroup:
      return UIA_GroupControlTypeId;
    case Role::kApplication:
      return UIA_WindowControlTypeId;
    case Role::kUnknown:
      break;
  }
  return UIA_PaneControlTypeId;
}

void set_bool(VARIANT* v, bool b) {
  v->vt = VT_BOOL;
  v->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

void set_string(VARIANT* v, const std::string& s) {
  v->vt = VT_BSTR;
  v->bstrVal = bstr(s);
}

// The element's place among its parent's children, from the window down:
// the same for the same layout in every run, unlike the element's id.
std::string automation_id(Element* e) {
  std::vector<int> path;
  for (Element* p = e->parent_element(); p; e = p, p = p->parent_element()) {
    int n = p->child_count(), i = 0;
    while (i < n && p->child(i) != e) ++i;
    path.push_back(i);
    if (path.size() > 64) break;  // a loop would be a bug; never spin
  }
  std::string id = "qv";
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    id += "." + std::to_string(*it);
  }
  return id;
}

// The window the element belongs to: its top.
Element* top_of(Element* e) {
  for (int depth = 0; e && e->parent_element() && depth < 256; ++depth) {
    e = e->parent_element();
  }
  return e;
}

}  // namespace

SAFEARRAY* unknown_array(IUnknown* const* items, int n) {
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UNKNOWN, 0, n);
  if (!sa) return nullptr;
  for (LONG i = 0; i < n; ++i) {
    // SafeArrayPutElement AddRefs what it stores.
    if (FAILED(SafeArrayPutElement(sa, &i, items[i]))) {
      SafeArrayDestroy(sa);
      return nullptr;
    }
  }
  return sa;
}

Fragment::Fragment(Registry& reg, Element* e) : reg_(&reg), widget_(e) {
  if (e->role() != Role::kListItem) return;
  // A row is known by its list and its place there: the tree makes and
  // drops rows' elements as the list changes, without telling.
  list_ = e->parent_element();
  widget_ = nullptr;
  int n = list_ ? list_->child_count() : 0;
  for (row_ = 0; row_ < n && list_->child(row_) != e; ++row_) {
  }
  if (row_ == n) list_ = nullptr;
}

Element* Fragment::element() const {
  if (widget_) return widget_;
  return list_ ? list_->child(row_) : nullptr;
}

bool Fragment::is_root() const {
  Element* const el = element();
  return el && el->parent_element() == nullptr;
}

bool Fragment::offers(PATTERNID id) const {
  Element* const el = element();
  if (!el) return false;
  Role r = el->role();
  std::uint32_t acts = el->actions();
  switch (id) {
    case UIA_InvokePatternId:
      return r == Role::kButton;
    case UIA_TogglePatternId:
      return r == Role::kCheckBox;
    case UIA_ValuePatternId:
      return r == Role::kEdit || r == Role::kComboBox ||
             ((acts & kSetValue) != 0);
    case UIA_TextPatternId:
      return r == Role::kEdit;
    case UIA_SelectionPatternId:
      return r == Role::kList;
    case UIA_SelectionItemPatternId:
      return r == Role::kListItem || r == Role::kRadioButton;
    case UIA_ExpandCollapsePatternId:
      return r == Role::kComboBox;
    default:
      return false;
  }
}

HRESULT Fragment::QueryInterface(REFIID iid, void** out) {
  return guarded([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == __uuidof(IUnknown) ||
        iid == __uuidof(IRawElementProviderSimple)) {
      *out = static_cast<IRawElementProviderSimple*>(this);
    } else if (iid == __uuidof(IRawElementProviderFragment)) {
      *out = static_cast<IRawElementProviderFragment*>(this);
    } else if (iid == __uuidof(IRawElementProviderFragmentRoot) && is_root()) {
      *out = static_cast<IRawElementProviderFragmentRoot*>(this);
    } else if (iid == __uuidof(IInvokeProvider) &&
               offers(UIA_InvokePatternId)) {
      *out = static_cast<IInvokeProvider*>(this);
    } else if (iid == __uuidof(IToggleProvider) &&
               offers(UIA_TogglePatternId)) {
      *out = static_cast<IToggleProvider*>(this);
    } else if (iid == __uuidof(IValueProvider) && offers(UIA_ValuePatternId)) {
      *out = static_cast<IValueProvider*>(this);
    } else if (iid == __uuidof(ISelectionProvider) &&
               offers(UIA_SelectionPatternId)) {
      *out = static_cast<ISelectionProvider*>(this);
    } else if (iid == __uuidof(ISelectionItemProvider) &&
               offers(UIA_SelectionItemPatternId)) {
      *out = static_cast<ISelectionItemProvider*>(this);
    } else if (iid == __uuidof(IExpandCollapseProvider) &&
               offers(UIA_ExpandCollapsePatternId)) {
      *out = static_cast<IExpandCollapseProvider*>(this);
    } else if (iid == __uuidof(ITextProvider) && offers(UIA_TextPatternId)) {
      *out = make_text_provider(this);
      return *out ? S_OK : E_OUTOFMEMORY;
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  });
}

ULONG Fragment::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&refs_));
}

ULONG Fragment::Release() {
  LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT Fragment::get_ProviderOptions(ProviderOptions* out) {
  return guarded([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = ProviderOptions_ServerSideProvider;
    return S_OK;
  });
}

HRESULT Fragment::GetPatternProvider(PATTERNID id, IUnknown** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    if (!offers(id)) return S_OK;
    if (id == UIA_TextPatternId) {
      *out = make_text_provider(this);
      return *out ? S_OK : E_OUTOFMEMORY;
    }
    IUnknown* p = nullptr;
    switch (id) {
      case UIA_InvokePatternId:
        p = static_cast<IInvokeProvider*>(this);
        break;
      case UIA_TogglePatternId:
        p = static_cast<IToggleProvider*>(this);
        break;
      case UIA_ValuePatternId:
        p = static_cast<IValueProvider*>(this);
        break;
      case UIA_SelectionPatternId:
        p = static_cast<ISelectionProvider*>(this);
        break;
      case UIA_SelectionItemPatternId:
        p = static_cast<ISelectionItemProvider*>(this);
        break;
      case UIA_ExpandCollapsePatternId:
        p = static_cast<IExpandCollapseProvider*>(this);
        break;
      default:
        return S_OK;
    }
    p->AddRef();
    *out = p;
    return S_OK;
  });
}

HRESULT Fragment::GetPropertyValue(PROPERTYID id, VARIANT* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    VariantInit(out);
    if (!el) return kGone;
    std::uint32_t s = 0;
    auto states = [&] {
      if (s == 0) s = el->states() | (1u << 31);
      return s;
    };
    switch (id) {
      case UIA_ControlTypePropertyId:
        out->vt = VT_I4;
        out->lVal = control_type(el->role());
        break;
      case UIA_NamePropertyId:
        set_string(out, el->name());
        break;
      case UIA_FullDescriptionPropertyId: {
        std::string d = el->description();
        if (!d.empty()) set_string(out, d);
        break;
      }
      case UIA_AutomationIdPropertyId:
        set_string(out, automation_id(el));
        break;
      case UIA_FrameworkIdPropertyId:
        set_string(out, "Tk");
        break;
      case UIA_IsKeyboardFocusablePropertyId:
        set_bool(out, (states() & kFocusable) != 0);
        break;
      case UIA_HasKeyboardFocusPropertyId:
        set_bool(out, (states() & kFocused) != 0);
        break;
      case UIA_IsEnabledPropertyId:
        set_bool(out, (states() & kDisabled) == 0);
        break;
      case UIA_IsOffscreenPropertyId:
        set_bool(out, (states() & kShowing) == 0);
        break;
      case UIA_IsPasswordPropertyId:
        set_bool(out, false);
        break;
      case UIA_IsControlElementPropertyId:
      case UIA_IsContentElementPropertyId:
        set_bool(out, el->role() != Role::kUnknown);
        break;
      case UIA_NativeWindowHandlePropertyId:
        if (is_root()) {
          out->vt = VT_I4;
          out->lVal = static_cast<LONG>(el->native_window());
        }
        break;
      case UIA_ValueValuePropertyId:
        if (offers(UIA_ValuePatternId)) set_string(out, el->value());
        break;
      case UIA_ValueIsReadOnlyPropertyId:
        if (offers(UIA_ValuePatternId)) {
          set_bool(out, (states() & kReadOnly) != 0);
        }
        break;
      case UIA_ToggleToggleStatePropertyId:
        if (offers(UIA_TogglePatternId)) {
          out->vt = VT_I4;
          out->lVal = (states() & kChecked) ? ToggleState_On : ToggleState_Off;
        }
        break;
      case UIA_SelectionItemIsSelectedPropertyId:
        if (offers(UIA_SelectionItemPatternId)) {
          set_bool(out, (states() & kSelected) != 0);
        }
        break;
      case UIA_ExpandCollapseExpandCollapseStatePropertyId:
        if (offers(UIA_ExpandCollapsePatternId)) {
          out->vt = VT_I4;
          out->lVal = el->expanded() ? ExpandCollapseState_Expanded
                                     : ExpandCollapseState_Collapsed;
        }
        break;
      case UIA_IsExpandCollapsePatternAvailablePropertyId:
        set_bool(out, offers(UIA_ExpandCollapsePatternId));
        break;
      case UIA_IsInvokePatternAvailablePropertyId:
        set_bool(out, offers(UIA_InvokePatternId));
        break;
      case UIA_IsTogglePatternAvailablePropertyId:
        set_bool(out, offers(UIA_TogglePatternId));
        break;
      case UIA_IsValuePatternAvailablePropertyId:
        set_bool(out, offers(UIA_ValuePatternId));
        break;
      case UIA_IsTextPatternAvailablePropertyId:
        set_bool(out, offers(UIA_TextPatternId));
        break;
      case UIA_IsSelectionPatternAvailablePropertyId:
        set_bool(out, offers(UIA_SelectionPatternId));
        break;
      case UIA_IsSelectionItemPatternAvailablePropertyId:
        set_bool(out, offers(UIA_SelectionItemPatternId));
        break;
      default:
        break;  // VT_EMPTY: UI Automation asks the host or uses its default
    }
    if (out->vt == VT_BSTR && !out->bstrVal) {
      out->vt = VT_EMPTY;
      return E_OUTOFMEMORY;
    }
    return S_OK;
  });
}

HRESULT Fragment::get_HostRawElementProvider(IRawElementProviderSimple** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    if (!is_root()) return S_OK;
    const Api* a = api();
    HWND hwnd = reinterpret_cast<HWND>(el->native_window());
    if (!a || !hwnd) return S_OK;
    return a->host_provider_from_hwnd(hwnd, out);
  });
}

IRawElementProviderFragment* Fragment::fragment_ref(Element* e) const {
  if (!e) return nullptr;
  Fragment* f = reg_->fragment_of(e);
  if (!f) return nullptr;
  f->AddRef();
  return static_cast<IRawElementProviderFragment*>(f);
}

HRESULT Fragment::Navigate(NavigateDirection dir,
                           IRawElementProviderFragment** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    Element* parent = el->parent_element();
    switch (dir) {
      case NavigateDirection_Parent:
        *out = fragment_ref(parent);
        break;
      case NavigateDirection_FirstChild:
        *out = fragment_ref(el->child(0));
        break;
      case NavigateDirection_LastChild: {
        int n = el->child_count();
        *out = n > 0 ? fragment_ref(el->child(n - 1)) : nullptr;
        break;
      }
      case NavigateDirection_NextSibling:
      case NavigateDirection_PreviousSibling: {
        // A window's siblings are other windows, which UI Automation finds
        // through their own system windows.
        if (!parent) break;
        int n = parent->child_count(), i = 0;
        while (i < n && parent->child(i) != el) ++i;
        if (i == n) break;
        int j = dir == NavigateDirection_NextSibling ? i + 1 : i - 1;
        if (j >= 0 && j < n) *out = fragment_ref(parent->child(j));
        break;
      }
    }
    return S_OK;
  });
}

HRESULT Fragment::GetRuntimeId(SAFEARRAY** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    // A window's id comes from its system window, through the host.
    if (is_root()) return S_OK;
    std::uint64_t id = el->id();
    int parts[3] = {UiaAppendRuntimeId, static_cast<int>(id & 0xFFFFFFFFu),
                    static_cast<int>(id >> 32)};
    SAFEARRAY* sa = SafeArrayCreateVector(VT_I4, 0, 3);
    if (!sa) return E_OUTOFMEMORY;
    for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(sa, &i, &parts[i]);
    *out = sa;
    return S_OK;
  });
}

HRESULT Fragment::get_BoundingRectangle(UiaRect* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = UiaRect{0, 0, 0, 0};
    if (!el) return kGone;
    Bounds b = el->bounds();
    if (!el->has(kShowing)) return S_OK;  // off screen: the empty box
    *out = UiaRect{double(b.x), double(b.y), double(b.width), double(b.height)};
    return S_OK;
  });
}

HRESULT Fragment::GetEmbeddedFragmentRoots(SAFEARRAY** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    return el ? S_OK : kGone;
  });
}

HRESULT Fragment::SetFocus() {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    if ((el->actions() & kFocus) == 0) {
      return static_cast<HRESULT>(UIA_E_INVALIDOPERATION);
    }
    return el->do_action(kFocus) ? S_OK : E_FAIL;
  });
}

HRESULT Fragment::get_FragmentRoot(IRawElementProviderFragmentRoot** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    Fragment* root = reg_->fragment_of(top_of(el));
    if (!root) return S_OK;
    root->AddRef();
    *out = static_cast<IRawElementProviderFragmentRoot*>(root);
    return S_OK;
  });
}

HRESULT Fragment::ElementProviderFromPoint(double x, double y,
                                           IRawElementProviderFragment** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    // The deepest shown element whose box holds the point; bounded walk.
    auto inside = [&](Element* e) {
      if (!e->has(kShowing)) return false;
      Bounds b = e->bounds();
      return x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height;
    };
    Element* at = el;
    for (int depth = 0; depth < 64; ++depth) {
      Element* next = nullptr;
      int n = at->child_count();
      for (int i = 0; i < n && i < 4096 && !next; ++i) {
        Element* c = at->child(i);
        if (c && inside(c)) next = c;
      }
      if (!next) break;
      at = next;
    }
    *out = fragment_ref(at);
    return S_OK;
  });
}

HRESULT Fragment::GetFocus(IRawElementProviderFragment** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    // The focused element, when it is in this window (not the window
    // itself: UI Automation then takes the root).
    Element* f = reg_->focused();
    if (f && f != el && top_of(f) == el) *out = fragment_ref(f);
    return S_OK;
  });
}

}  // namespace platform::access::uia
