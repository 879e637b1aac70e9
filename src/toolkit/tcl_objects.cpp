// Tcl objects from and to our text and values.
#include <tcl.h>

#include <stdexcept>
#include <vector>

#include "toolkit/interp_internal.h"

namespace tk {
namespace internal {

namespace {
Tcl_Encoding g_utf8 = nullptr;
}  // namespace

void load_utf8_encoding() {
  if (g_utf8 == nullptr) g_utf8 = Tcl_GetEncoding(nullptr, "utf-8");
}

// Tcl 8.6 keeps characters outside the Basic Multilingual Plane as
// surrogate pairs and NUL as C0 80; going through its utf-8 encoding turns
// standard UTF-8 into that form and back. Plain text skips the copy.
Tcl_Obj* new_text_obj(std::string_view s) {
  bool plain = true;
  for (unsigned char c : s) {
    if (c == 0 || c >= 0xF0) {
      plain = false;
      break;
    }
  }
  if (plain || g_utf8 == nullptr) {
    return Tcl_NewStringObj(s.data(), static_cast<int>(s.size()));
  }
  Tcl_DString ds;
  Tcl_ExternalToUtfDString(g_utf8, s.data(), static_cast<int>(s.size()), &ds);
  Tcl_Obj* obj =
      Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
  Tcl_DStringFree(&ds);
  return obj;
}

std::string text_of(Tcl_Obj* obj) {
  int len = 0;
  const char* p = Tcl_GetStringFromObj(obj, &len);
  bool plain = true;
  for (int i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == 0xED || c == 0xC0) {
      plain = false;
      break;
    }
  }
  if (plain || g_utf8 == nullptr)
    return std::string(p, static_cast<size_t>(len));
  Tcl_DString ds;
  Tcl_UtfToExternalDString(g_utf8, p, len, &ds);
  std::string out(Tcl_DStringValue(&ds),
                  static_cast<size_t>(Tcl_DStringLength(&ds)));
  Tcl_DStringFree(&ds);
  return out;
}

ObjRef to_obj(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kNone:
      return ObjRef(Tcl_NewObj());
    case Value::Kind::kText:
      return ObjRef(new_text_obj(v.text()));
    case Value::Kind::kInt:
      return ObjRef(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(v.as_int())));
    case Value::Kind::kDouble:
      return ObjRef(Tcl_NewDoubleObj(v.as_double()));
    case Value::Kind::kBool:
      return ObjRef(Tcl_NewBooleanObj(v.as_bool() ? 1 : 0));
    case Value::Kind::kList: {
      ObjRef list(Tcl_NewListObj(0, nullptr));
      for (const Value& e : v.list()) {
        // The list takes its own reference to the element.
        Tcl_ListObjAppendElement(nullptr, list.get(), to_obj(e).get());
      }
      return list;
    }
    case Value::Kind::kRef:
      return ObjRef(new_text_obj(v.ref().name));
    case Value::Kind::kCommand:
      break;
  }
  throw std::logic_error("a callback must be registered before it is passed");
}

std::string error_text(Tcl_Interp* ip) { return text_of(Tcl_GetObjResult(ip)); }

[[noreturn]] void throw_result(Tcl_Interp* ip) {
  std::string err = error_text(ip);
  Tcl_ResetResult(ip);
  throw TclError(err);
}

}  // namespace internal

using internal::text_of;
using internal::to_obj;

// Value members that need Tcl's list syntax.
Value::Value(std::vector<std::string> list) {
  std::vector<Value> vs;
  vs.reserve(list.size());
  for (auto& s : list) vs.emplace_back(std::move(s));
  v_ = std::move(vs);
}

Value::Value(Command c)
    : v_(std::make_shared<ArgsCommand>(
          [c = std::move(c)](const std::vector<std::string>&) { c(); })) {}

std::string Value::str() const {
  switch (kind()) {
    case Kind::kNone:
      return {};
    case Kind::kText:
      return text();
    case Kind::kRef:
      return ref().name;
    case Kind::kCommand:
      return "<callback>";
    default:
      return text_of(to_obj(*this).get());
  }
}

bool Value::operator==(const Value& o) const {
  if (kind() != o.kind()) return false;
  switch (kind()) {
    case Kind::kNone:
      return true;
    case Kind::kText:
      return text() == o.text();
    case Kind::kInt:
      return as_int() == o.as_int();
    case Kind::kDouble:
      return as_double() == o.as_double();
    case Kind::kBool:
      return as_bool() == o.as_bool();
    case Kind::kList:
      return list() == o.list();
    case Kind::kRef:
      return ref().name == o.ref().name;
    case Kind::kCommand:
      return command() == o.command();
  }
  return false;
}

}  // namespace tk
