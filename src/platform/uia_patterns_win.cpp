// The Invoke, Toggle, Value, Selection, SelectionItem and ExpandCollapse
// patterns of a fragment.
#include <cwchar>
#include <vector>

#include "platform/uia_fragment_win.h"
#include "platform/utf8.h"

namespace platform::access::uia {
namespace {

constexpr HRESULT kGone = static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE);
constexpr HRESULT kNotEnabled = static_cast<HRESULT>(UIA_E_ELEMENTNOTENABLED);
constexpr HRESULT kInvalid = static_cast<HRESULT>(UIA_E_INVALIDOPERATION);
// What SetValue takes from a reader: a note's worth and more, not a flood.
constexpr std::size_t kMaxValue = 1u << 20;

}  // namespace

HRESULT Fragment::Invoke() {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    if ((el->actions() & kPress) == 0) return kNotEnabled;
    // After the reader's call returns: the command may open a modal dialog.
    reg_->post_action(el, kPress);
    return S_OK;
  });
}

HRESULT Fragment::Toggle() {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    if ((el->actions() & kToggle) == 0) return kNotEnabled;
    reg_->post_action(el, kToggle);
    return S_OK;
  });
}

HRESULT Fragment::get_ToggleState(ToggleState* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = ToggleState_Off;
    if (!el) return kGone;
    *out = el->has(kChecked) ? ToggleState_On : ToggleState_Off;
    return S_OK;
  });
}

HRESULT Fragment::SetValue(LPCWSTR value) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    if (!value) return E_INVALIDARG;
    std::size_t n = wcsnlen(value, kMaxValue + 1);
    if (n > kMaxValue) return E_INVALIDARG;
    if ((el->actions() & kSetValue) == 0) {
      return el->has(kDisabled) ? kNotEnabled : kInvalid;
    }
    std::string text = utf8_encode(code_points(value, n));
    return el->do_action(kSetValue, text) ? S_OK : E_FAIL;
  });
}

HRESULT Fragment::get_Value(BSTR* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    *out = bstr(el->value());
    return *out ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT Fragment::get_IsReadOnly(BOOL* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = TRUE;
    if (!el) return kGone;
    *out = (el->actions() & kSetValue) ? FALSE : TRUE;
    return S_OK;
  });
}

HRESULT Fragment::GetSelection(SAFEARRAY** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    std::vector<IUnknown*> rows;
    int n = el->child_count();
    for (int i = 0; i < n && i < 100000; ++i) {
      Element* c = el->child(i);
      if (c && c->role() == Role::kListItem && c->has(kSelected)) {
        if (Fragment* f = reg_->fragment_of(c)) {
          rows.push_back(static_cast<IRawElementProviderSimple*>(f));
        }
      }
    }
    *out = unknown_array(rows.data(), static_cast<int>(rows.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT Fragment::get_CanSelectMultiple(BOOL* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = FALSE;
    return el ? S_OK : kGone;
  });
}

HRESULT Fragment::get_IsSelectionRequired(BOOL* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = FALSE;
    return el ? S_OK : kGone;
  });
}

HRESULT Fragment::Select() {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    Action a = el->role() == Role::kRadioButton ? kPress : kSelect;
    if ((el->actions() & a) == 0) return kNotEnabled;
    if (a == kPress) {
      reg_->post_action(el, a);
      return S_OK;
    }
    return el->do_action(a) ? S_OK : E_FAIL;
  });
}

HRESULT Fragment::AddToSelection() {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    // One row at a time: adding is choosing it, when nothing else is chosen.
    return el->has(kSelected) ? S_OK : Select();
  });
}

HRESULT Fragment::RemoveFromSelection() {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    return el->has(kSelected) ? kInvalid : S_OK;
  });
}

HRESULT Fragment::get_IsSelected(BOOL* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = FALSE;
    if (!el) return kGone;
    *out = el->has(kSelected) ||
           (el->role() == Role::kRadioButton && el->has(kChecked));
    return S_OK;
  });
}

HRESULT Fragment::get_SelectionContainer(IRawElementProviderSimple** out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!el) return kGone;
    Element* p = el->parent_element();
    if (el->role() != Role::kListItem || !p) return S_OK;
    Fragment* f = reg_->fragment_of(p);
    if (!f) return S_OK;
    f->AddRef();
    *out = static_cast<IRawElementProviderSimple*>(f);
    return S_OK;
  });
}

HRESULT Fragment::Expand() {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    if (el->has(kDisabled)) return kNotEnabled;
    return el->set_expanded(true) ? S_OK : kInvalid;
  });
}

HRESULT Fragment::Collapse() {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!el) return kGone;
    return el->set_expanded(false) ? S_OK : kInvalid;
  });
}

HRESULT Fragment::get_ExpandCollapseState(ExpandCollapseState* out) {
  return guarded([&]() -> HRESULT {
    Element* const el = element();
    if (!out) return E_POINTER;
    *out = ExpandCollapseState_Collapsed;
    if (!el) return kGone;
    if (el->expanded()) *out = ExpandCollapseState_Expanded;
    return S_OK;
  });
}

}  // namespace platform::access::uia
