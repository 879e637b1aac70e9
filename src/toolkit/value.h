// Values handed to Tk: the typed form in which callers give option values
// and command words. The toolkit layer turns them into Tcl objects at the
// last moment, so the colour translation (and anything else that fronts
// the option-list conversion) can still tell text from numbers, lists and
// references.
#ifndef QV_TOOLKIT_VALUE_H_
#define QV_TOOLKIT_VALUE_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tk {

// The fields of a Tk event, typed. Fields that the event does not carry
// are zero or empty. Setting `stop` makes the binding return "break", so
// later bindings of the same event (class, toplevel, all) do not run.
struct Event {
  std::string widget;  // %W: path of the window that received the event
  std::string type;    // %T as a number in text, e.g. "3" for KeyRelease
  int x = 0, y = 0;    // %x %y
  int x_root = 0, y_root = 0;  // %X %Y
  std::string keysym;          // %K (named from %N on X11)
  int keycode = 0;             // %k
  std::string char_;           // %A; empty for a key release
  unsigned state = 0;          // %s
  int width = 0, height = 0;   // %w %h
  int num = 0;                 // %b
  int delta = 0;               // %D
  bool stop = false;
};

using Command = std::function<void()>;
using ArgsCommand = std::function<void(const std::vector<std::string>&)>;
using EventHandler = std::function<void(Event&)>;

// A name Tk already knows (a widget path, an image, a variable or a
// registered command). Never a colour, so never translated.
struct Ref {
  std::string name;
};

class Value {
 public:
  enum class Kind { kNone, kText, kInt, kDouble, kBool, kList, kRef, kCommand };

  Value() = default;
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(int i) : v_(static_cast<long long>(i)) {}
  Value(long i) : v_(static_cast<long long>(i)) {}
  Value(long long i) : v_(i) {}
  Value(unsigned i) : v_(static_cast<long long>(i)) {}
  Value(double d) : v_(d) {}
  Value(bool b) : v_(b) {}
  Value(std::vector<Value> list) : v_(std::move(list)) {}
  Value(std::vector<std::string> list);
  Value(Ref r) : v_(std::move(r)) {}
  Value(Command c);
  Value(ArgsCommand c) : v_(std::make_shared<ArgsCommand>(std::move(c))) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_none() const { return kind() == Kind::kNone; }
  bool is_text() const { return kind() == Kind::kText; }
  const std::string& text() const { return std::get<std::string>(v_); }
  long long as_int() const { return std::get<long long>(v_); }
  double as_double() const { return std::get<double>(v_); }
  bool as_bool() const { return std::get<bool>(v_); }
  const std::vector<Value>& list() const {
    return std::get<std::vector<Value>>(v_);
  }
  const Ref& ref() const { return std::get<Ref>(v_); }
  const std::shared_ptr<ArgsCommand>& command() const {
    return std::get<std::shared_ptr<ArgsCommand>>(v_);
  }

  // The value as Tcl would print it (lists in Tcl list syntax).
  std::string str() const;

  bool operator==(const Value& o) const;

 private:
  std::variant<std::monostate, std::string, long long, double, bool,
               std::vector<Value>, Ref, std::shared_ptr<ArgsCommand>>
      v_;
};

// A caller's named options, in the caller's order, names without the
// leading hyphen. A value that is none is dropped.
using Options = std::vector<std::pair<std::string, Value>>;

// A flat option list as Tk takes it: "-key", value, "-key", value, ...
using OptionList = std::vector<Value>;

}  // namespace tk

#endif  // QV_TOOLKIT_VALUE_H_
