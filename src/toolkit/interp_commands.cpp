// Tcl commands that run our callbacks, and the event fields a binding
// hands them.
#include <tcl.h>

#include <charconv>
#include <memory>
#include <optional>

#include "platform/keysym.h"
#include "toolkit/interp_internal.h"

namespace tk {

using namespace internal;

namespace {

// The box behind a registered command. The command proc copies the
// shared pointer before calling, so deleting the command from inside its
// own callback (a close button destroying its window) is safe.
struct CommandBox {
  std::shared_ptr<ArgsCommand> args_fn;
  EventHandler event_fn;
  ResultCommand result_fn;
  bool utf8_result = false;
};
using BoxPtr = std::shared_ptr<CommandBox>;

int parse_int(const std::string& s) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() ? v : 0;
}

// Percent fields of a binding, in the order bind_script passes them. The
// key's symbol is its name (%K), or where naming it through Tk keeps
// memory per key its number (%N), named here (platform/keysym.h).
constexpr const char* kFields[] = {"%W", "%T", "%x", "%y", "%X", "%Y", "%K",
                                   "%k", "%A", "%s", "%w", "%h", "%b", "%D"};
constexpr int kFieldCount = sizeof(kFields) / sizeof(kFields[0]);
constexpr int kKeysymField = 6;
constexpr int kCharField = 8;

// Whether the last event of a binding's sequence is a key release:
// "<KeyRelease>", "<Control-KeyRelease-a>".
bool ends_in_key_release(const std::string& sequence) {
  const std::size_t open = sequence.rfind('<');
  if (open == std::string::npos || sequence.compare(open, 2, "<<") == 0 ||
      (open > 0 && sequence[open - 1] == '<')) {
    return false;
  }
  std::string_view last = std::string_view(sequence).substr(open + 1);
  last = last.substr(0, last.find('>'));
  while (!last.empty()) {
    const std::size_t end = last.find_first_of("- ");
    if (last.substr(0, end) == "KeyRelease") return true;
    if (end == std::string_view::npos) break;
    last.remove_prefix(end + 1);
  }
  return false;
}

const char* field(int i) {
  if (i == kKeysymField && platform::names_keysyms()) return "%N";
  return kFields[i];
}

std::string keysym_of(const std::string& field_text) {
  if (field_text == "??") return "";  // not a key event
  if (!platform::names_keysyms()) return field_text;
  unsigned long number = 0;
  auto r = std::from_chars(field_text.data(),
                           field_text.data() + field_text.size(), number);
  if (r.ec != std::errc()) return "";
  return platform::keysym_name(number);
}

Event parse_event(int objc, Tcl_Obj* const objv[]) {
  std::vector<std::string> f(kFieldCount);
  for (int i = 1; i < objc && i <= kFieldCount; ++i)
    f[i - 1] = text_of(objv[i]);
  Event e;
  e.widget = f[0];
  e.type = f[1];
  e.x = parse_int(f[2]);
  e.y = parse_int(f[3]);
  e.x_root = parse_int(f[4]);
  e.y_root = parse_int(f[5]);
  e.keysym = keysym_of(f[kKeysymField]);
  e.keycode = parse_int(f[7]);
  e.char_ = f[8] == "??" ? "" : f[8];
  e.state = static_cast<unsigned>(parse_int(f[9]));
  e.width = parse_int(f[10]);
  e.height = parse_int(f[11]);
  e.num = parse_int(f[12]);
  e.delta = parse_int(f[13]);
  return e;
}

int command_proc(ClientData cd, Tcl_Interp* ip, int objc,
                 Tcl_Obj* const objv[]) {
  BoxPtr box = *static_cast<BoxPtr*>(cd);
  int code = TCL_OK;
  std::optional<std::string> result;
  guarded("callback", [&] {
    if (box->result_fn) {
      std::vector<std::string> args;
      for (int i = 1; i < objc; ++i) args.push_back(text_of(objv[i]));
      result = box->result_fn(args);
    } else if (box->event_fn) {
      Event e = parse_event(objc, objv);
      box->event_fn(e);
      if (e.stop) code = TCL_BREAK;
    } else if (box->args_fn) {
      std::vector<std::string> args;
      for (int i = 1; i < objc; ++i) args.push_back(text_of(objv[i]));
      (*box->args_fn)(args);
    }
  });
  if (!Tcl_InterpDeleted(ip)) {
    Tcl_ResetResult(ip);
    if (result) {
      Tcl_SetObjResult(ip,
                       box->utf8_result
                           ? Tcl_NewStringObj(result->data(),
                                              static_cast<int>(result->size()))
                           : new_text_obj(*result));
    }
  }
  return code;
}

void command_deleted(ClientData cd) { delete static_cast<BoxPtr*>(cd); }

std::string register_box(BoxPtr box) {
  Tcl_Interp* ip = interp();
  std::string name = "_qv_cb" + std::to_string(next_id());
  Tcl_CreateObjCommand(ip, name.c_str(), command_proc,
                       new BoxPtr(std::move(box)), command_deleted);
  return name;
}

}  // namespace

std::string register_command(std::shared_ptr<ArgsCommand> fn) {
  auto box = std::make_shared<CommandBox>();
  box->args_fn = std::move(fn);
  return register_box(std::move(box));
}

std::string register_result_command(ResultCommand fn, bool utf8_result) {
  auto box = std::make_shared<CommandBox>();
  box->result_fn = std::move(fn);
  box->utf8_result = utf8_result;
  return register_box(std::move(box));
}

std::string register_event_command(EventHandler fn) {
  auto box = std::make_shared<CommandBox>();
  box->event_fn = std::move(fn);
  return register_box(std::move(box));
}

void delete_command(const std::string& name) {
  if (Tcl_Interp* ip = live_interp()) Tcl_DeleteCommand(ip, name.c_str());
}

std::string bind_script(const std::string& name, const std::string& sequence) {
  // Tk 8.6 on X11 allocates the text of %A for a key release and never
  // frees it: a release's character is never asked for.
  const bool release = ends_in_key_release(sequence);
  std::string script = name;
  for (int i = 0; i < kFieldCount; ++i) {
    script += ' ';
    script += release && i == kCharField ? "{}" : field(i);
  }
  return script;
}

std::size_t command_count() { return call_list({"info", "commands"}).size(); }

}  // namespace tk
