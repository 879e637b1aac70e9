// What the UI Automation adapter (access_uia_win.cpp) shares between its
// files: the system headers, the provider interfaces those headers lack,
// the functions of uiautomationcore.dll (loaded only when a reader
// listens) and the fragments' registry.
//
// Main thread only, like the elements. Nothing here throws.
#ifndef QV_PLATFORM_UIA_WIN_H_
#define QV_PLATFORM_UIA_WIN_H_

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <ole2.h>
#include <oleauto.h>
#include <uiautomation.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "platform/access.h"

#ifndef UIA_IsReadOnlyAttributeId
#define UIA_IsReadOnlyAttributeId 40015
#endif
#ifndef UIA_FullDescriptionPropertyId
#define UIA_FullDescriptionPropertyId 30159
#endif
#ifndef UIA_ExpandCollapsePatternId
#define UIA_ExpandCollapsePatternId 10005
#endif
#ifndef UIA_ExpandCollapseExpandCollapseStatePropertyId
#define UIA_ExpandCollapseExpandCollapseStatePropertyId 30070
#endif
#ifndef UIA_IsExpandCollapsePatternAvailablePropertyId
#define UIA_IsExpandCollapsePatternAvailablePropertyId 30028
#endif

// The pattern providers' interfaces, as the system's UIAutomationCore.idl
// defines them; the Wine headers used here stop at the element providers.
enum ToggleState {
  ToggleState_Off = 0,
  ToggleState_On = 1,
  ToggleState_Indeterminate = 2
};
enum ExpandCollapseState {
  ExpandCollapseState_Collapsed = 0,
  ExpandCollapseState_Expanded = 1,
  ExpandCollapseState_PartiallyExpanded = 2,
  ExpandCollapseState_LeafNode = 3
};
enum TextUnit {
  TextUnit_Character = 0,
  TextUnit_Format = 1,
  TextUnit_Word = 2,
  TextUnit_Line = 3,
  TextUnit_Paragraph = 4,
  TextUnit_Page = 5,
  TextUnit_Document = 6
};
enum TextPatternRangeEndpoint {
  TextPatternRangeEndpoint_Start = 0,
  TextPatternRangeEndpoint_End = 1
};
enum SupportedTextSelection {
  SupportedTextSelection_None = 0,
  SupportedTextSelection_Single = 1,
  SupportedTextSelection_Multiple = 2
};
#ifndef __UiaPoint_DEFINED
struct UiaPoint {
  double x, y;
};
#endif

MIDL_INTERFACE("54fcb24b-e18e-47a2-b4d3-eccbe77599a2")
IInvokeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
__CRT_UUID_DECL(IInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec,
                0xcb, 0xe7, 0x75, 0x99, 0xa2)

MIDL_INTERFACE("56d00bd0-c4f4-433c-a836-1a52a57e0892")
IToggleProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ToggleState(ToggleState * out) = 0;
};
__CRT_UUID_DECL(IToggleProvider, 0x56d00bd0, 0xc4f4, 0x433c, 0xa8, 0x36, 0x1a,
                0x52, 0xa5, 0x7e, 0x08, 0x92)

MIDL_INTERFACE("c7935180-6fb3-4201-b174-7df73adbf64a")
IValueProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR * out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL * out) = 0;
};
__CRT_UUID_DECL(IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d,
                0xf7, 0x3a, 0xdb, 0xf6, 0x4a)

MIDL_INTERFACE("fb8b03af-3bdf-48d4-bd36-1a65793be168")
ISelectionProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL * out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL * out) = 0;
};
__CRT_UUID_DECL(ISelectionProvider, 0xfb8b03af, 0x3bdf, 0x48d4, 0xbd, 0x36,
                0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68)

MIDL_INTERFACE("2acad808-b2d4-452d-a407-91ff1ad167b2")
ISelectionItemProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL * out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(
      IRawElementProviderSimple * *out) = 0;
};
__CRT_UUID_DECL(ISelectionItemProvider, 0x2acad808, 0xb2d4, 0x452d, 0xa4, 0x07,
                0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2)

MIDL_INTERFACE("d847d3a5-cab0-4a98-8c32-ecb45c59ad24")
IExpandCollapseProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Expand() = 0;
  virtual HRESULT STDMETHODCALLTYPE Collapse() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(
      ExpandCollapseState * out) = 0;
};
__CRT_UUID_DECL(IExpandCollapseProvider, 0xd847d3a5, 0xcab0, 0x4a98, 0x8c, 0x32,
                0xec, 0xb4, 0x5c, 0x59, 0xad, 0x24)

MIDL_INTERFACE("5347ad7b-c355-46f8-aff5-909033582f63")
ITextRangeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider * range,
                                            BOOL * out) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(
      TextPatternRangeEndpoint endpoint, ITextRangeProvider * target,
      TextPatternRangeEndpoint target_endpoint, int* out) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAttribute(
      TEXTATTRIBUTEID id, VARIANT value, BOOL backward,
      ITextRangeProvider * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward,
                                             BOOL ignore_case,
                                             ITextRangeProvider * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID id,
                                                      VARIANT * out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(
      IRawElementProviderSimple * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetText(int max_length, BSTR* out) = 0;
  virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count,
                                         int* out) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(
      TextPatternRangeEndpoint endpoint, TextUnit unit, int count,
      int* out) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(
      TextPatternRangeEndpoint endpoint, ITextRangeProvider * target,
      TextPatternRangeEndpoint target_endpoint) = 0;
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL align_to_top) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY * *out) = 0;
};
__CRT_UUID_DECL(ITextRangeProvider, 0x5347ad7b, 0xc355, 0x46f8, 0xaf, 0xf5,
                0x90, 0x90, 0x33, 0x58, 0x2f, 0x63)

MIDL_INTERFACE("3589c92c-63f3-4367-99bb-ada653b77cf2")
ITextProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromChild(
      IRawElementProviderSimple * child, ITextRangeProvider * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(
      UiaPoint point, ITextRangeProvider * *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider *
                                                      *out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(
      SupportedTextSelection * out) = 0;
};
__CRT_UUID_DECL(ITextProvider, 0x3589c92c, 0x63f3, 0x4367, 0x99, 0xbb, 0xad,
                0xa6, 0x53, 0xb7, 0x7c, 0xf2)

namespace platform::access::uia {

// uiautomationcore.dll's functions; a missing one is null (UiaDisconnect-
// Provider came with Windows 8).
struct Api {
  LRESULT(WINAPI* return_raw_element_provider)
  (HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
  HRESULT(WINAPI* host_provider_from_hwnd)
  (HWND, IRawElementProviderSimple**) = nullptr;
  HRESULT(WINAPI* raise_automation_event)
  (IRawElementProviderSimple*, EVENTID) = nullptr;
  HRESULT(WINAPI* raise_property_changed)
  (IRawElementProviderSimple*, PROPERTYID, VARIANT, VARIANT) = nullptr;
  HRESULT(WINAPI* raise_structure_changed)
  (IRawElementProviderSimple*, StructureChangeType, int*, int) = nullptr;
  BOOL(WINAPI* clients_are_listening)() = nullptr;
  HRESULT(WINAPI* disconnect_provider)(IRawElementProviderSimple*) = nullptr;
  HRESULT(WINAPI* reserved_not_supported)(IUnknown**) = nullptr;
};
// Loads the library once; null when it or a function every adapter needs
// is missing.
const Api* api();

class Fragment;

// Where fragments find one another and run what must wait for the event
// loop: the adapter.
class Registry {
 public:
  // The fragment of `e` (made on first use), not AddRef'ed; null for null.
  virtual Fragment* fragment_of(Element* e) = 0;
  // Runs `a` on `e` from the event loop, after the reader's call has
  // returned (a press may open a modal dialog).
  virtual void post_action(Element* e, Action a) = 0;
  // The element with the keyboard focus, or null.
  virtual Element* focused() = 0;

 protected:
  ~Registry() = default;
};

// The fragment answering `hwnd`'s WM_GETOBJECT, AddRef'ed, or null: for
// tests that call the providers in the same process.
IRawElementProviderSimple* provider_for_window(HWND hwnd);

// Runs `fn` on the main thread, where the elements live, and gives its
// answer. UI Automation may call a provider from a thread of its own (Wine
// does): the call then waits for the main thread's event loop. Without a
// running adapter such a call answers UIA_E_ELEMENTNOTAVAILABLE.
HRESULT on_main(const std::function<HRESULT()>& fn) noexcept;

// A COM method's body: on the main thread, and no C++ exception leaves it.
template <class Fn>
HRESULT guarded(Fn&& fn) noexcept {
  return on_main([&]() -> HRESULT {
    try {
      return fn();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  });
}

// Code points to UTF-16 and back (an unpaired surrogate becomes U+FFFD),
// and UTF-8 to a new BSTR.
std::wstring utf16(std::u32string_view cps);
std::u32string code_points(const wchar_t* s, std::size_t n);
BSTR bstr(const std::string& utf8);

}  // namespace platform::access::uia

#endif  // QV_PLATFORM_UIA_WIN_H_
