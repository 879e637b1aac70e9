// The sticky-notes page through its UI Automation providers, called in
// this process as UI Automation calls them for a reader: the new-note
// button found by its Arabic name and pressed through the Invoke pattern,
// and a note's logical text, caret and selection through the Text
// pattern after typing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/uia_fragment_win.h"
#include "platform/utf8.h"
#include "support/page_fixture.h"
#include "toolkit/access/adapter_host.h"
#include "toolkit/access/tree.h"
#include "toolkit/edit/field.h"
#include "tools_daily/sticky_notes.h"
#include "uia_probe_win.h"

namespace {

using namespace qvtest::uia_probe;

std::wstring range_text(ITextRangeProvider* r) {
  BSTR b = nullptr;
  if (FAILED(r->GetText(-1, &b))) return L"<failed>";
  return take(b);
}

Ref<ITextRangeProvider> only_selection(ITextProvider* text) {
  SAFEARRAY* sa = nullptr;
  if (FAILED(text->GetSelection(&sa)) || !sa) return {};
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(sa, 1, &lo);
  SafeArrayGetUBound(sa, 1, &hi);
  Ref<ITextRangeProvider> r;
  if (hi == lo) {
    IUnknown* u = nullptr;
    SafeArrayGetElement(sa, &lo, &u);
    r = as<ITextRangeProvider>(u);
    if (u) u->Release();
  }
  SafeArrayDestroy(sa);
  return r;
}

class StickyNotesUiaTest : public qvtest::PageTest {
 protected:
  void SetUp() override {
    qvtest::PageTest::SetUp();
    tool_ = std::make_unique<tools_daily::StickyNotes>();
    tool_->build(page_);
    settle();
    ASSERT_TRUE(tk::access::start_adapter("StickyNotes").has_value());
  }
  void TearDown() override {
    tk::access::stop_adapter();
    tool_.reset();
    qvtest::PageTest::TearDown();
  }

  void type(const tk::Widget& text, const std::string& s) {
    for (char32_t c : platform::utf8_decode(s)) {
      tk::Event e;
      e.widget = text.path();
      e.char_ = platform::utf8_encode(std::u32string(1, c));
      tk::edit::field_of(text)->key(e);
    }
    settle();
  }

  // Presses the new-note button through its Invoke pattern.
  void press_new_note() {
    Ref<IRawElementProviderFragment> root = window_root(root_);
    ASSERT_TRUE(root);
    Ref<IRawElementProviderFragment> button(
        find(root.p, [](IRawElementProviderSimple* p) {
          return control_type_of(p) == UIA_ButtonControlTypeId &&
                 name_of(p) == w("➕ ملاحظة جديدة");
        }));
    ASSERT_TRUE(button);
    auto invoke = as<IInvokeProvider>(button.p);
    ASSERT_TRUE(invoke);
    EXPECT_EQ(invoke->Invoke(), S_OK);
    // The press waits for the event loop, after the reader's call.
    EXPECT_TRUE(tool_->wins.empty());
    settle();
    ASSERT_EQ(tool_->wins.size(), 1u);
  }

  std::unique_ptr<tools_daily::StickyNotes> tool_;
};

TEST_F(StickyNotesUiaTest, TheNewNoteButtonIsFoundByItsNameAndInvoked) {
  ASSERT_NO_FATAL_FAILURE(press_new_note());
  const auto& win = tool_->wins.begin()->second;
  Ref<IRawElementProviderFragment> note = window_root(win.top);
  ASSERT_TRUE(note);
  auto simple = as<IRawElementProviderSimple>(note.p);
  EXPECT_EQ(control_type_of(simple.p), UIA_WindowControlTypeId);
  // A window is a fragment root, with its system window as host.
  EXPECT_TRUE(as<IRawElementProviderFragmentRoot>(note.p));
  Ref<IRawElementProviderSimple> host;
  EXPECT_EQ(simple->get_HostRawElementProvider(host.out()), S_OK);
  EXPECT_TRUE(host);
  Ref<IRawElementProviderFragment> pin(
      find(note.p, [](IRawElementProviderSimple* p) {
        return control_type_of(p) == UIA_CheckBoxControlTypeId &&
               name_of(p) == w("📌 فوق");
      }));
  ASSERT_TRUE(pin);
  auto toggle = as<IToggleProvider>(pin.p);
  ASSERT_TRUE(toggle);
  ToggleState before = ToggleState_Indeterminate, after = before;
  ASSERT_EQ(toggle->get_ToggleState(&before), S_OK);
  ASSERT_EQ(toggle->Toggle(), S_OK);
  settle();
  ASSERT_EQ(toggle->get_ToggleState(&after), S_OK);
  EXPECT_NE(before, after);
  // The page's list now has the note's row, as a selectable item.
  Ref<IRawElementProviderFragment> list(
      find(window_root(root_).p, [](IRawElementProviderSimple* p) {
        return control_type_of(p) == UIA_ListControlTypeId;
      }));
  ASSERT_TRUE(list);
  Ref<IRawElementProviderFragment> row;
  list->Navigate(NavigateDirection_FirstChild, row.out());
  ASSERT_TRUE(row);
  auto item = as<ISelectionItemProvider>(row.p);
  ASSERT_TRUE(item);
  ASSERT_EQ(item->Select(), S_OK);
  settle();
  BOOL selected = FALSE;
  EXPECT_EQ(item->get_IsSelected(&selected), S_OK);
  EXPECT_TRUE(selected);
  // A row that leaves the list is gone for the reader that still holds it.
  tool_->lb.call({"delete", 0, "end"});
  EXPECT_EQ(item->get_IsSelected(&selected),
            static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE));
}

TEST_F(StickyNotesUiaTest, ANotesTextCaretAndSelectionReadLogically) {
  ASSERT_NO_FATAL_FAILURE(press_new_note());
  const auto& win = tool_->wins.begin()->second;
  Ref<IRawElementProviderFragment> note = window_root(win.top);
  Ref<IRawElementProviderFragment> edit(
      find(note.p, [](IRawElementProviderSimple* p) {
        return control_type_of(p) == UIA_EditControlTypeId;
      }));
  ASSERT_TRUE(edit);
  ASSERT_EQ(edit->SetFocus(), S_OK);
  settle();
  type(win.text, "موعد الطبيب");

  auto simple = as<IRawElementProviderSimple>(edit.p);
  Ref<IUnknown> pattern;
  ASSERT_EQ(simple->GetPatternProvider(UIA_TextPatternId, pattern.out()), S_OK);
  auto text = as<ITextProvider>(pattern.p);
  ASSERT_TRUE(text);
  Ref<ITextRangeProvider> doc;
  ASSERT_EQ(text->get_DocumentRange(doc.out()), S_OK);
  EXPECT_EQ(range_text(doc.p), w("موعد الطبيب"));

  // The caret, after the last letter typed: the degenerate selection at
  // the document's end.
  Ref<ITextRangeProvider> caret = only_selection(text.p);
  ASSERT_TRUE(caret);
  int diff = 99;
  ASSERT_EQ(caret->CompareEndpoints(TextPatternRangeEndpoint_Start, doc.p,
                                    TextPatternRangeEndpoint_End, &diff),
            S_OK);
  EXPECT_EQ(diff, 0);
  EXPECT_EQ(range_text(caret.p), L"");
  SAFEARRAY* boxes = nullptr;
  ASSERT_EQ(caret->GetBoundingRectangles(&boxes), S_OK);
  ASSERT_NE(boxes, nullptr);
  LONG hi = -1;
  SafeArrayGetUBound(boxes, 1, &hi);
  EXPECT_EQ(hi, 3) << "one box of four numbers for the caret";
  SafeArrayDestroy(boxes);

  // The user's selection of the second word, in logical offsets.
  tk::edit::field_of(win.text)->select(5, 11);
  Ref<ITextRangeProvider> sel = only_selection(text.p);
  ASSERT_TRUE(sel);
  EXPECT_EQ(range_text(sel.p), w("الطبيب"));

  // Words as a reader moves by them, and a selection made through a range.
  Ref<ITextRangeProvider> word;
  ASSERT_EQ(doc->Clone(word.out()), S_OK);
  ASSERT_EQ(word->MoveEndpointByRange(TextPatternRangeEndpoint_End, word.p,
                                      TextPatternRangeEndpoint_Start),
            S_OK);
  ASSERT_EQ(word->ExpandToEnclosingUnit(TextUnit_Word), S_OK);
  EXPECT_EQ(range_text(word.p), w("موعد "));
  int moved = 0;
  ASSERT_EQ(word->Move(TextUnit_Word, 1, &moved), S_OK);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(range_text(word.p), w("الطبيب"));
  ASSERT_EQ(word->Move(TextUnit_Character, -2, &moved), S_OK);
  EXPECT_EQ(moved, -2);
  EXPECT_EQ(range_text(word.p), w("د"));  // the first word's last letter
  ASSERT_EQ(doc->MoveEndpointByUnit(TextPatternRangeEndpoint_End,
                                    TextUnit_Character, -7, &moved),
            S_OK);
  EXPECT_EQ(range_text(doc.p), w("موعد"));
  ASSERT_EQ(doc->Select(), S_OK);
  tk::access::TextState st;
  ASSERT_TRUE(tk::access::node_of(win.text)->text_state(st));
  EXPECT_EQ(st.selection_from, 0);
  EXPECT_EQ(st.selection_to, 4);

  // The value, as the Value pattern reads and sets it.
  auto value = as<IValueProvider>(edit.p);
  ASSERT_TRUE(value);
  BSTR b = nullptr;
  ASSERT_EQ(value->get_Value(&b), S_OK);
  EXPECT_EQ(take(b), w("موعد الطبيب"));
  std::wstring typed = w("[سطر] {جديد} $x \\ \"y\"");
  ASSERT_EQ(value->SetValue(typed.c_str()), S_OK);
  settle();
  EXPECT_EQ(tk::access::node_of(win.text)->value(), "[سطر] {جديد} $x \\ \"y\"");

  // Once the note is gone its providers say so, and nothing crashes.
  tk::Widget top = win.top;
  top.destroy();
  settle();
  VARIANT v;
  EXPECT_EQ(simple->GetPropertyValue(UIA_NamePropertyId, &v),
            static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE));
  BSTR gone = nullptr;
  EXPECT_EQ(doc->GetText(-1, &gone),
            static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE));
  EXPECT_EQ(gone, nullptr);
}

}  // namespace
