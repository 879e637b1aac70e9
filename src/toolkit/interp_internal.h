// What the toolkit's own files share about the interpreter: the live
// interpreter, Tcl objects from and to our text, counted references, and
// the ids Tcl holds for the callbacks we own. Not for code outside
// src/toolkit.
//
// Main thread only, like everything that touches Tcl; interp() checks the
// thread and throws std::logic_error from any other.
#ifndef QV_TOOLKIT_INTERP_INTERNAL_H_
#define QV_TOOLKIT_INTERP_INTERNAL_H_

#include <tcl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/interp.h"

namespace tk::internal {

// The live interpreter; throws TclError when there is none.
Tcl_Interp* interp();
// The interpreter when one exists and is not being deleted, else nullptr;
// for releasing what it holds, which needs no error when it is gone.
// Throws std::logic_error off the main thread while one exists.
Tcl_Interp* live_interp();

// A fresh id for a command, timer, trace or watch; never 0, never reused.
std::uint64_t next_id() noexcept;
inline ClientData id_data(std::uint64_t id) {
  return reinterpret_cast<ClientData>(static_cast<std::uintptr_t>(id));
}
inline std::uint64_t data_id(ClientData cd) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cd));
}

// One counted reference to a Tcl object, dropped when the handle goes, so
// an exception between creating an object and handing it to Tcl leaks
// nothing.
class ObjRef {
 public:
  explicit ObjRef(Tcl_Obj* obj) : obj_(obj) { Tcl_IncrRefCount(obj_); }
  ObjRef(ObjRef&& o) noexcept : obj_(std::exchange(o.obj_, nullptr)) {}
  ObjRef& operator=(ObjRef&&) = delete;
  ObjRef(const ObjRef&) = delete;
  ~ObjRef() {
    if (obj_ != nullptr) Tcl_DecrRefCount(obj_);
  }
  Tcl_Obj* get() const { return obj_; }

 private:
  Tcl_Obj* obj_;
};

// Loads Tcl's utf-8 encoding once Tcl knows where it lives; until then
// text passes as it is.
void load_utf8_encoding();
// A new Tcl object (no reference taken) holding UTF-8 text `s`.
Tcl_Obj* new_text_obj(std::string_view s);
// The text of a Tcl object as standard UTF-8.
std::string text_of(Tcl_Obj* obj);
// `v` as a Tcl object: text stays text, lists become lists, numbers stay
// numbers. Throws std::logic_error for an unregistered callback.
ObjRef to_obj(const Value& v);

// The interpreter's result as text.
std::string error_text(Tcl_Interp* ip);
// Throws the interpreter's result as TclError, after clearing it.
[[noreturn]] void throw_result(Tcl_Interp* ip);

// The command "interp bgerror" runs: Tcl's own background errors go to
// our handler (background_error.cpp).
void tcl_background_error(const std::vector<std::string>& args);

}  // namespace tk::internal

#endif  // QV_TOOLKIT_INTERP_INTERNAL_H_
