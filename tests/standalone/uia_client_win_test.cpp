// A UI Automation client of our own, in a process of its own, against the
// real StickyNotes program with the system's screen-reader flag on: it
// finds the program's window, reads the tree the program's providers
// serve, finds the button "➕ ملاحظة جديدة" by its name and presses it, and
// a note window appears.
//
// The client asks for IUIAutomation first (CUIAutomation, as NVDA and
// Narrator do); where the system has no such class (Wine 8's
// uiautomationcore has the core but not the COM client), it walks the
// same tree through the core's own client functions (UiaNodeFromHandle,
// UiaNavigate, UiaGetPropertyValue), which reach the providers through
// the same WM_GETOBJECT. Where the core cannot run a pattern, the button
// is pressed as a reader's user does: UiaSetFocus on it, then the space
// key.
#include <gtest/gtest.h>
#include <ole2.h>
#include <uiautomation.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"

namespace {

const wchar_t* const kButton =
    L"\u2795 \u0645\u0644\u0627\u062d\u0638\u0629 "
    L"\u062c\u062f\u064a\u062f\u0629";

// The core's client functions, loaded by name: MinGW-w64 ships no import
// library for uiautomationcore.
struct Core {
  HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
  template <class Fn>
  Fn get(const char* name) const {
    return dll ? reinterpret_cast<Fn>(
                     reinterpret_cast<void*>(GetProcAddress(dll, name)))
               : nullptr;
  }
  decltype(&UiaNodeFromHandle) node_from_handle =
      get<decltype(&UiaNodeFromHandle)>("UiaNodeFromHandle");
  decltype(&UiaGetPropertyValue) property =
      get<decltype(&UiaGetPropertyValue)>("UiaGetPropertyValue");
  decltype(&UiaNavigate) navigate = get<decltype(&UiaNavigate)>("UiaNavigate");
  decltype(&UiaHUiaNodeFromVariant) from_variant =
      get<decltype(&UiaHUiaNodeFromVariant)>("UiaHUiaNodeFromVariant");
  decltype(&UiaNodeRelease) release =
      get<decltype(&UiaNodeRelease)>("UiaNodeRelease");
};

std::wstring string_property(const Core& core, HUIANODE node, PROPERTYID id) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(core.property(node, id, &v))) return L"<failed>";
  std::wstring s = v.vt == VT_BSTR && v.bstrVal
                       ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal))
                       : std::wstring();
  VariantClear(&v);
  return s;
}

int int_property(const Core& core, HUIANODE node, PROPERTYID id) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(core.property(node, id, &v))) return -1;
  int n = v.vt == VT_I4 ? v.lVal : -1;
  VariantClear(&v);
  return n;
}

// One step of the raw view; null at the end.
HUIANODE step(const Core& core, HUIANODE node, NavigateDirection dir) {
  UiaCondition all{ConditionType_True};
  UiaCacheRequest cache{};
  cache.pViewCondition = &all;
  cache.Scope = TreeScope_Element;
  cache.automationElementMode = AutomationElementMode_Full;
  SAFEARRAY* found = nullptr;
  BSTR shape = nullptr;
  HUIANODE next = nullptr;
  if (SUCCEEDED(core.navigate(node, dir, &all, &cache, &found, &shape)) &&
      found) {
    LONG at[2] = {0, 0};
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(SafeArrayGetElement(found, at, &v))) {
      core.from_variant(&v, &next);
    }
    SafeArrayDestroy(found);
  }
  SysFreeString(shape);
  return next;
}

bool bool_property(const Core& core, HUIANODE node, PROPERTYID id) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(core.property(node, id, &v))) return false;
  bool b = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
  VariantClear(&v);
  return b;
}

struct Seen {
  std::wstring name;
  int control_type;
  int depth;
  bool focused;
};

// Every element under `node`, depth first, as a reader's review cursor
// walks it; the first that `want` accepts is kept (not released).
void walk(const Core& core, HUIANODE node, int depth, std::vector<Seen>& seen,
          const std::function<bool(const Seen&)>& want, HUIANODE& kept) {
  if (depth > 30 || seen.size() > 2000) return;
  HUIANODE child = step(core, node, NavigateDirection_FirstChild);
  while (child) {
    Seen s{string_property(core, child, UIA_NamePropertyId),
           int_property(core, child, UIA_ControlTypePropertyId), depth,
           bool_property(core, child, UIA_HasKeyboardFocusPropertyId)};
    seen.push_back(s);
    bool keep = !kept && want(s);
    if (keep) kept = child;
    walk(core, child, depth + 1, seen, want, kept);
    HUIANODE next = step(core, child, NavigateDirection_NextSibling);
    if (!keep) core.release(child);
    child = next;
  }
}

std::vector<HWND> windows_of(DWORD pid) {
  struct Find {
    DWORD pid;
    std::vector<HWND> found;
  } find{pid, {}};
  EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        auto* f = reinterpret_cast<Find*>(l);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        wchar_t title[256] = {};
        if (owner == f->pid && IsWindowVisible(h) &&
            GetWindowTextW(h, title, 256) > 0) {
          f->found.push_back(h);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

bool wait_for(const std::function<bool()>& done, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

class UiaClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemParametersInfoW(SPI_GETSCREENREADER, 0, &reader_was_, 0);
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETSCREENREADER, TRUE, nullptr,
                                      SPIF_SENDCHANGE));
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  }
  void TearDown() override {
    if (program_.hProcess) {
      std::vector<HWND> wins = windows_of(program_.dwProcessId);
      for (HWND h : wins) PostMessageW(h, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(program_.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(program_.hProcess, 1);
      }
      CloseHandle(program_.hProcess);
      CloseHandle(program_.hThread);
    }
    SystemParametersInfoW(SPI_SETSCREENREADER, reader_was_, nullptr,
                          SPIF_SENDCHANGE);
    CoUninitialize();
  }

  HWND start_program() {
    std::wstring cmd = L"\"" QV_STICKY_NOTES_W L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &si, &program_)) {
      return nullptr;
    }
    HWND main = nullptr;
    wait_for(
        [&] {
          std::vector<HWND> w = windows_of(program_.dwProcessId);
          main = w.empty() ? nullptr : w.front();
          return main != nullptr;
        },
        60);
    return main;
  }

  BOOL reader_was_ = FALSE;
  PROCESS_INFORMATION program_{};
  qvtest::TempDir data_;
  qvtest::ScopedEnv appdata_{"APPDATA", data_.path().string()};
};

TEST_F(UiaClientTest, FindsReadsAndPressesTheNewNoteButtonOfTheRealProgram) {
  HWND main = start_program();
  ASSERT_NE(main, nullptr) << "StickyNotes showed no window";

  IUIAutomation* automation = nullptr;
  HRESULT made = CoCreateInstance(__uuidof(CUIAutomation), nullptr,
                                  CLSCTX_INPROC_SERVER, __uuidof(IUIAutomation),
                                  reinterpret_cast<void**>(&automation));
  std::printf("CUIAutomation: %s (0x%08lx)\n",
              SUCCEEDED(made) ? "made" : "not on this system",
              static_cast<unsigned long>(made));
  if (automation) {
    // IUIAutomation: find the button by its name and invoke it.
    IUIAutomationElement* window = nullptr;
    ASSERT_EQ(automation->ElementFromHandle(main, &window), S_OK);
    VARIANT name;
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString(kButton);
    IUIAutomationCondition* named = nullptr;
    ASSERT_EQ(
        automation->CreatePropertyCondition(UIA_NamePropertyId, name, &named),
        S_OK);
    VariantClear(&name);
    IUIAutomationElement* button = nullptr;
    ASSERT_TRUE(wait_for(
        [&] {
          return SUCCEEDED(window->FindFirst(TreeScope_Descendants, named,
                                             &button)) &&
                 button;
        },
        30));
    CONTROLTYPEID type = 0;
    button->get_CurrentControlType(&type);
    EXPECT_EQ(type, UIA_ButtonControlTypeId);
    IUnknown* invoke = nullptr;
    ASSERT_EQ(button->GetCurrentPattern(UIA_InvokePatternId, &invoke), S_OK);
    ASSERT_NE(invoke, nullptr);
    // IUIAutomationInvokePattern's Invoke, the first method after IUnknown's.
    using InvokeFn = HRESULT(STDMETHODCALLTYPE*)(IUnknown*);
    InvokeFn fn = (*reinterpret_cast<InvokeFn**>(invoke))[3];
    EXPECT_EQ(fn(invoke), S_OK);
    invoke->Release();
    button->Release();
    named->Release();
    window->Release();
    automation->Release();
  } else {
    Core core;
    ASSERT_TRUE(core.node_from_handle && core.property && core.navigate &&
                core.from_variant && core.release);
    HUIANODE root = nullptr;
    HUIANODE button = nullptr;
    std::vector<Seen> seen;
    // The providers come once the program has asked whether a reader
    // listens, off its main thread, just after its window shows.
    ASSERT_TRUE(wait_for(
        [&] {
          // Anew each time: a node made before the program's providers
          // came has only what the system knows of the window.
          if (root) core.release(root);
          root = nullptr;
          core.node_from_handle(main, &root);
          if (!root) return false;
          seen.clear();
          walk(
              core, root, 0, seen,
              [](const Seen& s) {
                return s.name == kButton &&
                       s.control_type == UIA_ButtonControlTypeId;
              },
              button);
          return button != nullptr;
        },
        30))
        << "the button was not in the tree (" << seen.size() << " elements)";
    EXPECT_EQ(int_property(core, root, UIA_ControlTypePropertyId),
              UIA_WindowControlTypeId);
    // The page's other buttons and its list are there too, named in Arabic.
    auto has = [&](const wchar_t* name, int type) {
      for (const Seen& s : seen) {
        if (s.name == name && s.control_type == type) return true;
      }
      return false;
    };
    EXPECT_TRUE(has(L"\u0627\u0641\u062a\u062d \u0627\u0644\u0643\u0644",
                    UIA_ButtonControlTypeId));  // "افتح الكل"
    bool list = false;
    for (const Seen& s : seen) list |= s.control_type == UIA_ListControlTypeId;
    EXPECT_TRUE(list);
    // Wine 8's core runs no pattern and cannot move the focus
    // (UiaSetFocus is missing): the client presses Tab as the user does,
    // hears where the focus is through HasKeyboardFocus, and presses space
    // on the button.
    SetForegroundWindow(main);
    DWORD thread = GetWindowThreadProcessId(main, nullptr);
    auto key = [&](WPARAM vk, LPARAM scan) {
      GUITHREADINFO gui{};
      gui.cbSize = sizeof gui;
      HWND to = GetGUIThreadInfo(thread, &gui) && gui.hwndFocus ? gui.hwndFocus
                                                                : main;
      PostMessageW(to, WM_KEYDOWN, vk, 1 | (scan << 16));
      PostMessageW(to, WM_KEYUP, vk, 1 | (scan << 16) | (3ll << 30));
    };
    auto focus_is_on_button = [&] {
      HUIANODE top = nullptr;
      core.node_from_handle(main, &top);
      if (!top) return false;
      std::vector<Seen> now;
      HUIANODE focused = nullptr;
      walk(
          core, top, 0, now, [](const Seen& s) { return s.focused; }, focused);
      bool on = focused &&
                string_property(core, focused, UIA_NamePropertyId) == kButton;
      if (focused) core.release(focused);
      core.release(top);
      return on;
    };
    bool on_button = focus_is_on_button();
    for (int tab = 0; tab < 40 && !on_button; ++tab) {
      key(VK_TAB, 0x0F);
      on_button = wait_for(focus_is_on_button, 1);
    }
    ASSERT_TRUE(on_button) << "Tab never reached the button";
    key(VK_SPACE, 0x39);
    core.release(button);
    core.release(root);
  }
  EXPECT_TRUE(wait_for(
      [&] { return windows_of(program_.dwProcessId).size() == 2; }, 30))
      << "no note window appeared";
}

}  // namespace
