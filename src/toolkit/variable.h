// Tcl variables owned from C++, for -variable and -textvariable options.
// A variable lives while any copy of its handle lives; the last copy
// unsets it and removes its traces.
//
// Main thread only. get() of a BoolVar whose text is not a boolean throws
// tk::TclError (like tkinter's BooleanVar.get).
#ifndef QV_TOOLKIT_VARIABLE_H_
#define QV_TOOLKIT_VARIABLE_H_

#include <functional>
#include <memory>
#include <string>

#include "toolkit/value.h"

namespace tk {

class Variable {
 public:
  const std::string& name() const;
  operator Value() const { return Ref{name()}; }
  // Calls fn after every write of the variable (by us or by a widget).
  void trace_write(std::function<void()> fn) const;

 protected:
  explicit Variable(const Value& initial);
  std::string raw_get() const;
  void raw_set(const Value& v) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class StringVar : public Variable {
 public:
  explicit StringVar(const std::string& initial = "") : Variable(initial) {}
  std::string get() const { return raw_get(); }
  void set(const std::string& v) const { raw_set(v); }
};

class BoolVar : public Variable {
 public:
  explicit BoolVar(bool initial = false) : Variable(initial) {}
  bool get() const;
  void set(bool v) const { raw_set(v); }
};

}  // namespace tk

#endif  // QV_TOOLKIT_VARIABLE_H_
