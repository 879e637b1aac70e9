// One element of the tree as a UI Automation provider: a fragment, and for
// a window the root of its fragments, with the patterns its role offers.
//
// A fragment holds its element until the adapter hears the element's
// kDestroyed and calls disconnect(); from then on every call answers
// UIA_E_ELEMENTNOTAVAILABLE. The registry holds one reference; clients
// hold the others, so a fragment may outlive its element.
//
// Main thread only (UI Automation calls providers on the thread that
// answered WM_GETOBJECT). No C++ exception leaves a COM method.
#ifndef QV_PLATFORM_UIA_FRAGMENT_WIN_H_
#define QV_PLATFORM_UIA_FRAGMENT_WIN_H_

#include "platform/uia_win.h"

namespace platform::access::uia {

class Fragment final : public IRawElementProviderSimple,
                       public IRawElementProviderFragment,
                       public IRawElementProviderFragmentRoot,
                       public IInvokeProvider,
                       public IToggleProvider,
                       public IValueProvider,
                       public ISelectionProvider,
                       public ISelectionItemProvider,
                       public IExpandCollapseProvider {
 public:
  Fragment(Registry& reg, Element* e);
  Fragment(const Fragment&) = delete;
  Fragment& operator=(const Fragment&) = delete;

  // The element now; null once it is gone.
  Element* element() const;
  void disconnect() {
    widget_ = nullptr;
    list_ = nullptr;
  }
  // A list row's list, or null.
  Element* list() const { return list_; }
  int row() const { return row_; }
  Registry& registry() const { return *reg_; }
  bool is_root() const;
  // Which patterns the element offers.
  bool offers(PATTERNID id) const;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) override;
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID id,
                                               IUnknown** out) override;
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id,
                                             VARIANT* out) override;
  HRESULT STDMETHODCALLTYPE
  get_HostRawElementProvider(IRawElementProviderSimple** out) override;

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE
  Navigate(NavigateDirection dir, IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override;
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE SetFocus() override;
  HRESULT STDMETHODCALLTYPE
  get_FragmentRoot(IRawElementProviderFragmentRoot** out) override;

  // IRawElementProviderFragmentRoot
  HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(
      double x, double y, IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE
  GetFocus(IRawElementProviderFragment** out) override;

  // IInvokeProvider
  HRESULT STDMETHODCALLTYPE Invoke() override;
  // IToggleProvider
  HRESULT STDMETHODCALLTYPE Toggle() override;
  HRESULT STDMETHODCALLTYPE get_ToggleState(ToggleState* out) override;
  // IValueProvider
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override;
  // ISelectionProvider (a list)
  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* out) override;
  // ISelectionItemProvider (a list's row)
  HRESULT STDMETHODCALLTYPE Select() override;
  HRESULT STDMETHODCALLTYPE AddToSelection() override;
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
  HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE
  get_SelectionContainer(IRawElementProviderSimple** out) override;
  // IExpandCollapseProvider (a combo box's list)
  HRESULT STDMETHODCALLTYPE Expand() override;
  HRESULT STDMETHODCALLTYPE Collapse() override;
  HRESULT STDMETHODCALLTYPE
  get_ExpandCollapseState(ExpandCollapseState* out) override;

 private:
  ~Fragment() = default;
  // The fragment of `e`, AddRef'ed, as the interface UIA asked for.
  IRawElementProviderFragment* fragment_ref(Element* e) const;

  // Released from any thread: UI Automation lets go where it likes.
  LONG refs_ = 1;
  Registry* reg_;
  Element* widget_;          // null for a list's row
  Element* list_ = nullptr;  // a row's list
  int row_ = -1;
};

// The text pattern of `f` (uia_text_win.cpp), a separate object that
// holds `f` (ITextProvider's GetSelection would clash with
// ISelectionProvider's in one class), AddRef'ed.
ITextProvider* make_text_provider(Fragment* f);
// A range [from, to) of `f`'s logical text, in code points.
ITextRangeProvider* make_text_range(Fragment* f, int from, int to);

// A SAFEARRAY of VT_UNKNOWN holding `n` providers (AddRef'ed by it).
SAFEARRAY* unknown_array(IUnknown* const* items, int n);

}  // namespace platform::access::uia

#endif  // QV_PLATFORM_UIA_FRAGMENT_WIN_H_
