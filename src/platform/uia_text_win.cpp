// The Text pattern of a text element: ranges over its LOGICAL text (what
// the user typed, in typing order), in code points, read from the element
// each time they are used, so a range follows the text as it is.
#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/uia_fragment_win.h"
#include "platform/utf8.h"

namespace platform::access::uia {
namespace {

constexpr HRESULT kGone = static_cast<HRESULT>(UIA_E_ELEMENTNOTAVAILABLE);
constexpr HRESULT kInvalid = static_cast<HRESULT>(UIA_E_INVALIDOPERATION);
// Boxes asked of Tk for one range: a screenful of text, never the whole of
// a huge one.
constexpr int kMaxBoxes = 4096;

bool is_space(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 ||
         c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

// Whether a unit starts at `p` of `t` (0 < p < size).
bool starts_unit(const std::u32string& t, int p, TextUnit unit) {
  switch (unit) {
    case TextUnit_Character:
      return true;
    case TextUnit_Word:
      // A word is letters and the spaces after them.
      return is_space(t[p - 1]) && !is_space(t[p]);
    case TextUnit_Line:
    case TextUnit_Paragraph:
      return t[p - 1] == '\n';
    default:  // Format, Page, Document: the whole text is one
      return false;
  }
}

int next_boundary(const std::u32string& t, int p, TextUnit unit) {
  int n = static_cast<int>(t.size());
  for (++p; p < n; ++p) {
    if (starts_unit(t, p, unit)) return p;
  }
  return n;
}

int prev_boundary(const std::u32string& t, int p, TextUnit unit) {
  for (--p; p > 0; --p) {
    if (starts_unit(t, p, unit)) return p;
  }
  return 0;
}

// The start of the unit holding `p`.
int unit_start(const std::u32string& t, int p, TextUnit unit) {
  int n = static_cast<int>(t.size());
  if (p <= 0) return 0;
  if (p >= n) return p == 0 ? 0 : prev_boundary(t, n, unit);
  return starts_unit(t, p, unit) ? p : prev_boundary(t, p, unit);
}

class TextRange;

class TextProvider final : public ITextProvider {
 public:
  explicit TextProvider(Fragment* f) : f_(f) { f_->AddRef(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      if (iid != __uuidof(IUnknown) && iid != __uuidof(ITextProvider)) {
        return E_NOINTERFACE;
      }
      *out = static_cast<ITextProvider*>(this);
      AddRef();
      return S_OK;
    });
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      Element* e = f_->element();
      TextState st;
      if (!e || !e->text_state(st)) return kGone;
      // The caret is the degenerate range where there is no selection.
      int from = st.selection_from, to = st.selection_to;
      if (from == to) from = to = st.caret;
      IUnknown* r = make_text_range(f_, from, to);
      if (!r) return E_OUTOFMEMORY;
      *out = unknown_array(&r, 1);
      r->Release();
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }
  HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      ITextRangeProvider* r = nullptr;
      HRESULT hr = get_DocumentRange(&r);
      if (FAILED(hr)) return hr;
      IUnknown* u = r;
      *out = unknown_array(&u, 1);
      r->Release();
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }
  HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple*,
                                           ITextRangeProvider** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      return E_INVALIDARG;  // a text element here has no children
    });
  }
  HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point,
                                           ITextRangeProvider** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      Element* e = f_->element();
      TextState st;
      if (!e || !e->text_state(st)) return kGone;
      int n = static_cast<int>(utf8_decode(st.text).size());
      // The character under the point, or the nearest shown one.
      int best = st.caret;
      double best_d = 1e300;
      for (int i = 0; i < n && i < kMaxBoxes; ++i) {
        Bounds b;
        if (!e->char_bounds(i, b)) continue;
        double cx = b.x + b.width / 2.0, cy = b.y + b.height / 2.0;
        double d =
            (cx - point.x) * (cx - point.x) + (cy - point.y) * (cy - point.y);
        if (point.x >= b.x && point.x < b.x + b.width && point.y >= b.y &&
            point.y < b.y + b.height) {
          best = i;
          break;
        }
        if (d < best_d) best_d = d, best = i;
      }
      *out = make_text_range(f_, best, best);
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }
  HRESULT STDMETHODCALLTYPE
  get_DocumentRange(ITextRangeProvider** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      Element* e = f_->element();
      TextState st;
      if (!e || !e->text_state(st)) return kGone;
      *out =
          make_text_range(f_, 0, static_cast<int>(utf8_decode(st.text).size()));
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }
  HRESULT STDMETHODCALLTYPE
  get_SupportedTextSelection(SupportedTextSelection* out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = SupportedTextSelection_Single;
      return f_->element() ? S_OK : kGone;
    });
  }

 private:
  ~TextProvider() { f_->Release(); }
  LONG refs_ = 1;
  Fragment* f_;
};

class TextRange final : public ITextRangeProvider {
 public:
  TextRange(Fragment* f, int from, int to) : f_(f), from_(from), to_(to) {
    f_->AddRef();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      if (iid != __uuidof(IUnknown) && iid != __uuidof(ITextRangeProvider)) {
        return E_NOINTERFACE;
      }
      *out = static_cast<ITextRangeProvider*>(this);
      AddRef();
      return S_OK;
    });
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = make_text_range(f_, from_, to_);
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }
  HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* other,
                                    BOOL* out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = FALSE;
      TextRange* o = mine(other);
      if (!o) return E_INVALIDARG;
      *out = o->from_ == from_ && o->to_ == to_;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint ep,
                                             ITextRangeProvider* other,
                                             TextPatternRangeEndpoint oep,
                                             int* out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = 0;
      TextRange* o = mine(other);
      if (!o) return E_INVALIDARG;
      *out = end(ep) - o->end(oep);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) override {
    return guarded([&]() -> HRESULT {
      std::u32string t;
      if (!read(t)) return kGone;
      int n = static_cast<int>(t.size());
      if (unit == TextUnit_Character) {
        to_ = std::min(n, std::max(to_, from_ + 1));
        if (from_ == n && n > 0) from_ = n - 1, to_ = n;
        return S_OK;
      }
      from_ = unit_start(t, from_, unit);
      int end = next_boundary(t, from_, unit);
      // A range that spans several units grows to the end of its last one.
      if (to_ > end)
        end =
            to_ >= n ? n : next_boundary(t, unit_start(t, to_ - 1, unit), unit);
      to_ = end;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID, VARIANT, BOOL,
                                          ITextRangeProvider** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;  // no attribute runs: one style throughout
      return f_->element() ? S_OK : kGone;
    });
  }
  HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignore_case,
                                     ITextRangeProvider** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      std::u32string t;
      if (!read(t)) return kGone;
      if (!text) return E_INVALIDARG;
      std::u32string needle = code_points(text, SysStringLen(text));
      if (needle.empty()) return E_INVALIDARG;
      std::u32string hay = t.substr(from_, to_ - from_);
      if (ignore_case) {
        auto low = [](std::u32string& s) {
          for (char32_t& c : s) {
            if (c < 0x10000)
              c = static_cast<char32_t>(towlower(static_cast<wint_t>(c)));
          }
        };
        low(hay);
        low(needle);
      }
      std::size_t at = backward ? hay.rfind(needle) : hay.find(needle);
      if (at == std::u32string::npos) return S_OK;
      int s = from_ + static_cast<int>(at);
      *out = make_text_range(f_, s, s + static_cast<int>(needle.size()));
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }
  HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID id,
                                              VARIANT* out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      VariantInit(out);
      Element* e = f_->element();
      if (!e) return kGone;
      if (id == UIA_IsReadOnlyAttributeId) {
        out->vt = VT_BOOL;
        out->boolVal =
            (e->actions() & kSetValue) ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
      }
      const Api* a = api();
      IUnknown* ns = nullptr;
      if (a && a->reserved_not_supported &&
          SUCCEEDED(a->reserved_not_supported(&ns)) && ns) {
        out->vt = VT_UNKNOWN;
        out->punkVal = ns;
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      std::u32string t;
      if (!read(t)) return kGone;
      Element* e = f_->element();
      // One box per shown line of the range: the characters' boxes joined
      // while they stay on one line. The caret's range gives a thin box.
      std::vector<double> boxes;
      auto add = [&](const Bounds& b) {
        boxes.insert(boxes.end(), {double(b.x), double(b.y), double(b.width),
                                   double(b.height)});
      };
      if (from_ == to_) {
        int n = static_cast<int>(t.size());
        Bounds b;
        if (from_ < n && e->char_bounds(from_, b)) {
          add(Bounds{b.x, b.y, 1, b.height});
        } else if (from_ > 0 && e->char_bounds(from_ - 1, b)) {
          add(Bounds{b.x, b.y, 1, b.height});
        }
      } else {
        bool open = false;
        Bounds line;
        for (int i = from_; i < to_ && i - from_ < kMaxBoxes; ++i) {
          Bounds b;
          if (t[i] == '\n' || !e->char_bounds(i, b)) continue;
          if (open && b.y == line.y && b.height == line.height) {
            int l = std::min(line.x, b.x);
            int r = std::max(line.x + line.width, b.x + b.width);
            line.x = l;
            line.width = r - l;
          } else {
            if (open) add(line);
            line = b;
            open = true;
          }
        }
        if (open) add(line);
      }
      SAFEARRAY* sa =
          SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(boxes.size()));
      if (!sa) return E_OUTOFMEMORY;
      for (LONG i = 0; i < static_cast<LONG>(boxes.size()); ++i) {
        SafeArrayPutElement(sa, &i, &boxes[i]);
      }
      *out = sa;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE
  GetEnclosingElement(IRawElementProviderSimple** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      if (!f_->element()) return kGone;
      f_->AddRef();
      *out = static_cast<IRawElementProviderSimple*>(f_);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE GetText(int max_length, BSTR* out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = nullptr;
      std::u32string t;
      if (!read(t)) return kGone;
      if (max_length < -1) return E_INVALIDARG;
      std::wstring w = utf16(std::u32string_view(t).substr(from_, to_ - from_));
      if (max_length >= 0 && w.size() > static_cast<std::size_t>(max_length)) {
        w.resize(max_length);
      }
      *out = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }
  HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = 0;
      std::u32string t;
      if (!read(t)) return kGone;
      int n = static_cast<int>(t.size());
      bool degenerate = from_ == to_;
      int pos = unit_start(t, from_, unit);
      int moved = 0;
      while (moved < count) {
        int next = next_boundary(t, pos, unit);
        if (next >= n && !(degenerate && next == n && pos < n)) break;
        pos = next;
        ++moved;
      }
      while (moved > count) {
        if (pos == 0) break;
        pos = prev_boundary(t, pos, unit);
        --moved;
      }
      from_ = pos;
      to_ = degenerate ? pos : next_boundary(t, pos, unit);
      *out = moved;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint ep,
                                               TextUnit unit, int count,
                                               int* out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = 0;
      std::u32string t;
      if (!read(t)) return kGone;
      int n = static_cast<int>(t.size());
      int pos = end(ep);
      int moved = 0;
      while (moved < count && pos < n) {
        pos = next_boundary(t, pos, unit);
        ++moved;
      }
      while (moved > count && pos > 0) {
        pos = prev_boundary(t, pos, unit);
        --moved;
      }
      set_end(ep, pos);
      *out = moved;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE
  MoveEndpointByRange(TextPatternRangeEndpoint ep, ITextRangeProvider* other,
                      TextPatternRangeEndpoint oep) override {
    return guarded([&]() -> HRESULT {
      TextRange* o = mine(other);
      if (!o) return E_INVALIDARG;
      set_end(ep, o->end(oep));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Select() override {
    return guarded([&]() -> HRESULT {
      std::u32string t;
      if (!read(t)) return kGone;
      return f_->element()->set_selection(from_, to_) ? S_OK : E_FAIL;
    });
  }
  HRESULT STDMETHODCALLTYPE AddToSelection() override { return kInvalid; }
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return kInvalid; }
  HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL) override {
    return guarded([&]() -> HRESULT { return f_->element() ? S_OK : kGone; });
  }
  HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** out) override {
    return guarded([&]() -> HRESULT {
      if (!out) return E_POINTER;
      *out = unknown_array(nullptr, 0);
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }

 private:
  ~TextRange() { f_->Release(); }

  // `other` if it is a range of this element; UI Automation hands back
  // only ranges it got from the same provider.
  TextRange* mine(ITextRangeProvider* other) const {
    if (!other) return nullptr;
    // Every ITextRangeProvider this process makes is a TextRange.
    auto* o = static_cast<TextRange*>(other);
    return o->f_ == f_ ? o : nullptr;
  }
  int end(TextPatternRangeEndpoint ep) const {
    return ep == TextPatternRangeEndpoint_Start ? from_ : to_;
  }
  void set_end(TextPatternRangeEndpoint ep, int pos) {
    if (ep == TextPatternRangeEndpoint_Start) {
      from_ = pos;
      if (to_ < from_) to_ = from_;
    } else {
      to_ = pos;
      if (from_ > to_) from_ = to_;
    }
  }
  // The element's text now, with the range kept inside it.
  bool read(std::u32string& t) {
    Element* e = f_->element();
    TextState st;
    if (!e || !e->text_state(st)) return false;
    t = utf8_decode(st.text);
    int n = static_cast<int>(t.size());
    from_ = std::clamp(from_, 0, n);
    to_ = std::clamp(to_, from_, n);
    return true;
  }

  LONG refs_ = 1;
  Fragment* f_;
  int from_, to_;
};

}  // namespace

ITextProvider* make_text_provider(Fragment* f) {
  return new (std::nothrow) TextProvider(f);
}

ITextRangeProvider* make_text_range(Fragment* f, int from, int to) {
  return new (std::nothrow)
      TextRange(f, std::min(from, to), std::max(from, to));
}

}  // namespace platform::access::uia
