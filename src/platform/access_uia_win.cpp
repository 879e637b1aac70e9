// The Windows adapter: UI Automation providers over the toolkit's tree.
// Each window's system window (Tk's "wm frame") is subclassed to answer
// WM_GETOBJECT with its fragment root; fragments are made as UI
// Automation walks to them and dropped when their element goes. Tk's
// message loop dispatches everything, so nothing is pumped.
#include <deque>
#include <map>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/access.h"
#include "platform/uia_fragment_win.h"

namespace platform::access {
namespace uia {
namespace {

// Runs the actions posted by Invoke and Toggle.
constexpr UINT kRunActions = WM_APP + 0x3A1;
// Runs a provider's call sent from another thread (on_main).
constexpr UINT kRunCall = WM_APP + 0x3A2;
constexpr UINT_PTR kSubclassId = 0x51A;

class UiaAdapter;
UiaAdapter* g_adapter = nullptr;
DWORD g_main_thread = 0;
// A message-only window of the main thread: calls and actions go there.
HWND g_calls = nullptr;

LRESULT CALLBACK calls_proc(HWND h, UINT m, WPARAM w, LPARAM l);

LRESULT CALLBACK window_proc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR id,
                             DWORD_PTR ref);

class UiaAdapter final : public Adapter, public Registry {
 public:
  UiaAdapter(Host& host, const Api& api, bool com)
      : host_(host), api_(api), com_(com) {
    g_adapter = this;
    g_main_thread = GetCurrentThreadId();
    WNDCLASSW wc{};
    wc.lpfnWndProc = calls_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QvAccessCalls";
    RegisterClassW(&wc);  // fails harmlessly when already registered
    g_calls = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0,
                              HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    sync_windows();
  }

  ~UiaAdapter() override {
    for (auto& [hwnd, e] : hwnds_) {
      if (IsWindow(hwnd)) {
        RemoveWindowSubclass(hwnd, window_proc, kSubclassId);
        api_.return_raw_element_provider(hwnd, 0, 0, nullptr);
      }
    }
    hwnds_.clear();
    for (auto& [e, f] : frags_) drop(f);
    frags_.clear();
    for (auto& [key, f] : rows_) drop(f);
    rows_.clear();
    if (g_adapter == this) g_adapter = nullptr;
    if (g_calls) DestroyWindow(g_calls);
    g_calls = nullptr;
    if (com_) CoUninitialize();
  }

  // Registry
  Fragment* fragment_of(Element* e) override {
    if (!e) return nullptr;
    if (e->role() == Role::kListItem) return row_fragment(e);
    auto it = frags_.find(e);
    if (it != frags_.end()) return it->second;
    if (!e->alive()) return nullptr;
    auto* f = new (std::nothrow) Fragment(*this, e);
    if (f) frags_.emplace(e, f);
    return f;
  }

  void post_action(Element* e, Action a) override {
    posted_.emplace_back(e, a);
    if (!g_calls || !PostMessageW(g_calls, kRunActions, 0, 0)) run_actions();
  }

  Element* focused() override { return host_.focused(); }

  // Adapter
  void on_event(EventType type, Element* e) override {
    if (!e) return;
    switch (type) {
      case EventType::kDestroyed:
        forget(e);
        return;
      case EventType::kWindowOpened:
        sync_windows();
        raise(e, UIA_Window_WindowOpenedEventId);
        return;
      case EventType::kWindowClosed:
        raise(e, UIA_Window_WindowClosedEventId);
        return;
      case EventType::kFocusMoved:
        // Tk makes a window's outer system window only when it is first
        // shown, and anew when some options change.
        sync_windows();
        raise(e, UIA_AutomationFocusChangedEventId);
        return;
      case EventType::kNameChanged:
        changed(e, UIA_NamePropertyId);
        return;
      case EventType::kValueChanged:
        if (e->role() == Role::kCheckBox) {
          changed(e, UIA_ToggleToggleStatePropertyId);
        } else {
          changed(e, UIA_ValueValuePropertyId);
        }
        return;
      case EventType::kTextChanged:
        raise(e, UIA_Text_TextChangedEventId);
        changed(e, UIA_ValueValuePropertyId);
        return;
      case EventType::kCaretMoved:
        raise(e, UIA_Text_TextSelectionChangedEventId);
        return;
      case EventType::kStateChanged:
        // A window just shown has its outer system window now.
        if (e->parent_element() == nullptr) sync_windows();
        changed(e, UIA_IsEnabledPropertyId);
        if (e->role() == Role::kCheckBox) {
          changed(e, UIA_ToggleToggleStatePropertyId);
        }
        if (e->role() == Role::kListItem && e->has(kSelected)) {
          raise(e, UIA_SelectionItem_ElementSelectedEventId);
        }
        return;
      case EventType::kChildrenChanged:
        if (listening()) {
          if (Fragment* f = fragment_of(e)) {
            std::uint64_t id = e->id();
            int rid[3] = {UiaAppendRuntimeId,
                          static_cast<int>(id & 0xFFFFFFFFu),
                          static_cast<int>(id >> 32)};
            api_.raise_structure_changed(
                f, StructureChangeType_ChildrenInvalidated, rid, 3);
          }
        }
        return;
    }
  }
  int pump_interval_ms() const override { return 0; }
  void pump() override {}

  // The window's answer to WM_GETOBJECT; false to let Tk answer.
  bool answer(HWND hwnd, WPARAM w, LPARAM l, LRESULT& out) {
    LONG object = static_cast<LONG>(l);
    if (object != UiaRootObjectId && object != OBJID_CLIENT) return false;
    auto it = hwnds_.find(hwnd);
    if (it == hwnds_.end()) return false;
    Fragment* f = fragment_of(it->second);
    if (!f) return false;
    // For OBJID_CLIENT the system's bridge gives MSAA clients an
    // IAccessible over the provider; where there is none (Wine), 0, and
    // Tk's own answer stands.
    out = api_.return_raw_element_provider(hwnd, w, l, f);
    return out != 0 || object == UiaRootObjectId;
  }

  void run_actions() {
    std::deque<std::pair<Element*, Action>> now;
    now.swap(posted_);
    for (auto& [e, a] : now) {
      if (e && frags_.count(e) && e->alive()) e->do_action(a);
    }
  }

  void forget_window(HWND hwnd) { hwnds_.erase(hwnd); }

  // A row's fragment, one per place in its list.
  Fragment* row_fragment(Element* e) {
    auto* f = new (std::nothrow) Fragment(*this, e);
    if (!f) return nullptr;
    if (!f->list()) {
      f->Release();
      return nullptr;
    }
    auto key = std::make_pair(f->list(), f->row());
    auto it = rows_.find(key);
    if (it != rows_.end()) {
      f->Release();
      return it->second;
    }
    rows_.emplace(key, f);
    return f;
  }

  IRawElementProviderSimple* provider_for(HWND hwnd) {
    sync_windows();
    auto it = hwnds_.find(hwnd);
    if (it == hwnds_.end()) return nullptr;
    Fragment* f = fragment_of(it->second);
    if (f) f->AddRef();
    return f;
  }

 private:
  bool listening() const { return api_.clients_are_listening() != FALSE; }

  void raise(Element* e, EVENTID id) {
    if (!listening()) return;
    if (Fragment* f = fragment_of(e)) api_.raise_automation_event(f, id);
  }

  void changed(Element* e, PROPERTYID id) {
    if (!listening()) return;
    Fragment* f = fragment_of(e);
    if (!f) return;
    VARIANT before, after;
    VariantInit(&before);
    if (FAILED(f->GetPropertyValue(id, &after))) return;
    api_.raise_property_changed(f, id, before, after);
    VariantClear(&after);
  }

  void drop(Fragment* f) {
    f->disconnect();
    if (api_.disconnect_provider) api_.disconnect_provider(f);
    f->Release();
  }

  void forget(Element* e) {
    for (auto& p : posted_) {
      if (p.first == e) p.first = nullptr;
    }
    for (auto it = hwnds_.begin(); it != hwnds_.end();) {
      if (it->second == e) {
        if (IsWindow(it->first)) {
          RemoveWindowSubclass(it->first, window_proc, kSubclassId);
          api_.return_raw_element_provider(it->first, 0, 0, nullptr);
        }
        it = hwnds_.erase(it);
      } else {
        ++it;
      }
    }
    // A list's rows go with it.
    for (auto r = rows_.begin(); r != rows_.end();) {
      if (r->first.first == e) {
        drop(r->second);
        r = rows_.erase(r);
      } else {
        ++r;
      }
    }
    auto it = frags_.find(e);
    if (it == frags_.end()) return;
    Fragment* f = it->second;
    frags_.erase(it);
    drop(f);
  }

  // Subclasses every window's present outer system window.
  void sync_windows() {
    Element* root = host_.root();
    if (!root) return;
    if (root->role() != Role::kApplication) watch(root);
    int n = root->child_count();
    for (int i = 0; i < n && i < 4096; ++i) watch(root->child(i));
  }

  void watch(Element* e) {
    if (!e || !e->alive()) return;
    HWND hwnd = reinterpret_cast<HWND>(e->native_window());
    // Until Tk first shows a window it has no outer system window, and its
    // own is a child, which must not answer for the whole window.
    if (!hwnd || !IsWindow(hwnd) || GetAncestor(hwnd, GA_ROOT) != hwnd) return;
    auto it = hwnds_.find(hwnd);
    if (it != hwnds_.end()) {
      it->second = e;
      return;
    }
    if (SetWindowSubclass(hwnd, window_proc, kSubclassId,
                          reinterpret_cast<DWORD_PTR>(this))) {
      hwnds_.emplace(hwnd, e);
    }
  }

  Host& host_;
  const Api& api_;
  bool com_;
  std::unordered_map<Element*, Fragment*> frags_;
  std::unordered_map<HWND, Element*> hwnds_;
  std::map<std::pair<Element*, int>, Fragment*> rows_;
  std::deque<std::pair<Element*, Action>> posted_;
};

LRESULT CALLBACK window_proc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR id,
                             DWORD_PTR ref) {
  auto* ad = reinterpret_cast<UiaAdapter*>(ref);
  switch (m) {
    case WM_GETOBJECT: {
      LRESULT out = 0;
      if (ad->answer(h, w, l, out)) return out;
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(h, window_proc, id);
      ad->forget_window(h);
      break;
    default:
      break;
  }
  return DefSubclassProc(h, m, w, l);
}

LRESULT CALLBACK calls_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kRunCall) {
    return (*reinterpret_cast<const std::function<HRESULT()>*>(w))();
  }
  if (m == kRunActions) {
    if (g_adapter) g_adapter->run_actions();
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

}  // namespace

HRESULT on_main(const std::function<HRESULT()>& fn) noexcept {
  if (GetCurrentThreadId() == g_main_thread || g_main_thread == 0) {
    return fn();
  }
  if (!g_calls) return static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE);
  // The main thread takes sent messages whenever it waits for events, in
  // Tk's loop and in a modal dialog's alike.
  return static_cast<HRESULT>(
      SendMessageW(g_calls, kRunCall, reinterpret_cast<WPARAM>(&fn), 0));
}

IRawElementProviderSimple* provider_for_window(HWND hwnd) {
  return g_adapter ? g_adapter->provider_for(hwnd) : nullptr;
}

}  // namespace uia

Result<std::unique_ptr<Adapter>> start_adapter(Host& host) {
  const uia::Api* api = uia::api();
  if (!api) {
    return fail(FailureKind::unavailable,
                "uiautomationcore.dll is missing or incomplete");
  }
  // Providers are called in the main thread's apartment; a thread that
  // already has another kind of apartment keeps it.
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool com = SUCCEEDED(hr);
  if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) {
    return fail(FailureKind::system, "COM did not start");
  }
  auto* adapter = new (std::nothrow) uia::UiaAdapter(host, *api, com);
  if (!adapter) {
    if (com) CoUninitialize();
    return fail(FailureKind::system, "out of memory");
  }
  return std::unique_ptr<Adapter>(adapter);
}

}  // namespace platform::access
