// Screen readers: whether one listens, and the adapter that answers it.
//
// The toolkit keeps one platform-neutral tree of elements (what a reader
// learns of each widget: role, logical name and value, states, bounds,
// actions, text with caret and selection). An adapter, one per system,
// puts that tree before the system's accessibility interface: UI
// Automation providers answering WM_GETOBJECT on Windows (the system's
// MSAA bridge serves older clients from them), ATK objects exported on
// the AT-SPI bus by the ATK bridge on Linux. The adapter pulls what it
// needs from the elements when the reader asks, and is told of changes
// through on_event(); it never reaches into Tk.
//
// Ownership: the toolkit owns the host and the elements; an element stays
// valid until the adapter has heard its EventType::kDestroyed, and must
// not be used after that. start_adapter()'s caller owns the adapter and
// destroys it before the host.
//
// Threads: screen_reader_listening() from any thread. Everything else on
// the main thread only: the host and elements touch Tk, and the adapter
// answers the reader from the main thread's event loop (Tk's message loop
// dispatches WM_GETOBJECT on Windows; pump() runs GLib's main context on
// Linux).
//
// Failure: nothing here throws. screen_reader_listening() answers "no"
// when it cannot ask; start_adapter() gives a Failure saying why no
// adapter runs (the ATK bridge missing, the bus refusing, COM failing).
#ifndef QV_PLATFORM_ACCESS_H_
#define QV_PLATFORM_ACCESS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/result.h"

namespace platform {

// Whether the system's screen reader (or another assistive program) is
// listening, so that the adapter is loaded and started only then and costs
// nothing otherwise. On Linux: the AT-SPI bus's status (org.a11y.Status on
// the session bus: ScreenReaderEnabled or IsEnabled, which Orca and the
// desktop's settings set), asked without starting any service. On
// Windows: the system's screen-reader flag (SPI_GETSCREENREADER), which
// Narrator, NVDA and JAWS set. Blocks for at most `timeout_ms` on Linux (a
// bus that does not answer counts as no reader).
bool screen_reader_listening(int timeout_ms = 500) noexcept;

namespace access {

enum class Role {
  kUnknown,  // scroll bars, menus, canvases: nothing a reader names
  kWindow,
  kDialog,  // a toplevel transient for another window
  kButton,
  kCheckBox,
  kRadioButton,
  kEdit,  // one line, or several with State::kMultiLine
  kList,
  kListItem,
  kLabel,
  kComboBox,
  kGroup,
  kApplication,  // the root: the program itself
};

// Bits of Element::states().
enum State : std::uint32_t {
  kFocused = 1u << 0,
  kFocusable = 1u << 1,
  kDisabled = 1u << 2,
  kChecked = 1u << 3,
  kSelected = 1u << 4,
  kReadOnly = 1u << 5,
  kMultiLine = 1u << 6,
  kShowing = 1u << 7,  // mapped and viewable
  kSelectable = 1u << 8,
};

// Bits of Element::actions(), and what do_action() takes.
enum Action : std::uint32_t {
  kPress = 1u << 0,
  kToggle = 1u << 1,
  kSelect = 1u << 2,
  kSetValue = 1u << 3,
  kFocus = 1u << 4,
};

// On the screen, in pixels.
struct Bounds {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Bounds&) const = default;
};

// A text element's logical text and where the caret and the selection are
// in it, in code points of the logical text; from == to without a
// selection.
struct TextState {
  std::string text;  // UTF-8
  int caret = 0;
  int selection_from = 0, selection_to = 0;
  bool operator==(const TextState&) const = default;
};

enum class EventType {
  kFocusMoved,    // element: the one that now has the focus
  kNameChanged,   // element's name()
  kValueChanged,  // element's value() (a check box's state, a list's row)
  kTextChanged,   // a text element's text
  kCaretMoved,    // a text element's caret or selection
  kStateChanged,  // states() other than focus (checked, disabled, ...)
  kWindowOpened,
  kWindowClosed,
  kDestroyed,        // the element goes right after this event
  kChildrenChanged,  // rows or widgets added to or taken from the element
};

// One element of the tree, as the adapter sees it. Every property is read
// when asked; texts are the logical ones, never the display form. On an
// element whose window is gone, reads give empty values and actions false.
class Element {
 public:
  virtual Role role() const = 0;
  virtual std::string name() const = 0;  // UTF-8
  virtual std::string value() const = 0;
  virtual std::uint32_t states() const = 0;
  bool has(State s) const { return (states() & s) != 0; }
  virtual Bounds bounds() const = 0;
  virtual std::uint32_t actions() const = 0;
  // What the element shows beyond its name (a chart's figures), for the
  // reader's description; empty for most.
  virtual std::string description() const { return {}; }
  // Shows (true) or hides a combo box's list, as its arrow would; false
  // where the element has no list or it cannot change now.
  virtual bool set_expanded(bool) { return false; }
  // Whether a combo box's list is shown.
  virtual bool expanded() const { return false; }
  // Runs one action as the user would with the keyboard or the mouse, so
  // the program hears of it as it would. `text` is for kSetValue.
  virtual bool do_action(Action a, const std::string& text = {}) = 0;
  // For text elements (kEdit, and read-only texts); false for others.
  virtual bool text_state(TextState& out) const = 0;
  // The screen box of code point `offset` of the logical text; false
  // outside the text or where it is not shown.
  virtual bool char_bounds(int offset, Bounds& out) const = 0;
  // Moves the caret (from == to) or selects [from, to), in code points of
  // the logical text, as the keyboard would.
  virtual bool set_selection(int from, int to) = 0;

  virtual int child_count() = 0;
  // Null when `i` is out of range.
  virtual Element* child(int i) = 0;
  virtual Element* parent_element() const = 0;
  // A number no other living element has and this one keeps.
  virtual std::uint64_t id() const = 0;
  // The system's window of a toplevel element (its HWND on Windows, its X
  // window on Linux), 0 for every other element.
  virtual std::uintptr_t native_window() const = 0;
  virtual bool alive() const = 0;

 protected:
  ~Element() = default;
};

// What the toolkit offers its adapter.
class Host {
 public:
  // The program's element (role kApplication); its children are the
  // windows.
  virtual Element* root() = 0;
  // The element that has the keyboard focus, or null.
  virtual Element* focused() = 0;
  // Looks at what may have changed and sends the events now, so that an
  // answer to the reader reflects the last key.
  virtual void flush() = 0;
  // The program's name, as the reader announces the application.
  virtual std::string program_name() const = 0;
  // The program's windows, each the top of its own tree (an adapter that
  // finds windows through the system's own, as on Windows, needs none):
  // the main one first, then the others in the order they were made.
  virtual std::vector<Element*> windows() { return {root()}; }

 protected:
  ~Host() = default;
};

// A key the user pressed or let go of in one of the program's windows,
// before the program handles it: readers echo keys and learn from them
// why the caret moved.
struct Key {
  bool press = true;
  std::string keysym;  // the system's name of the key ("a", "Up", "U0645")
  std::string text;    // UTF-8 the key types; empty for a release
  int keycode = 0;
  unsigned state = 0;  // modifiers, as the system gives them
};

class Adapter {
 public:
  virtual ~Adapter() = default;
  // A change in the tree, delivered from the event loop once Tk is idle.
  virtual void on_event(EventType type, Element* element) = 0;
  // A key, delivered as it comes (an adapter whose system sees keys
  // itself, as on Windows, ignores it).
  virtual void on_key(const Key&) {}
  // How often the toolkit must call pump() from its event loop, in
  // milliseconds; 0 when never.
  virtual int pump_interval_ms() const = 0;
  // Serves the reader's pending requests.
  virtual void pump() = 0;
};

// Starts the system's adapter over `host`.
Result<std::unique_ptr<Adapter>> start_adapter(Host& host);

}  // namespace access
}  // namespace platform

#endif  // QV_PLATFORM_ACCESS_H_
