#include "toolkit/interp.h"

#include <tcl.h>
#include <tk.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/keysym.h"
#include "platform/platform.h"

namespace tk {
namespace {

Tcl_Interp* g_interp = nullptr;
// Read by check_thread from any thread, so atomic; everything else here is
// touched on the main thread only.
std::atomic<bool> g_started{false};
std::atomic<std::thread::id> g_main_thread;
std::uint64_t g_generation = 0;
std::uint64_t g_next_id = 0;
Tcl_Encoding g_utf8 = nullptr;

Tcl_Interp* interp() {
  detail::check_thread();
  if (g_interp == nullptr || Tcl_InterpDeleted(g_interp)) {
    throw TclError("no Tk interpreter: create the root window first");
  }
  return g_interp;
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
  std::string name = "_qv_cb" + std::to_string(++g_next_id);
  Tcl_CreateObjCommand(ip, name.c_str(), command_proc,
                       new BoxPtr(std::move(box)), command_deleted);
  return name;
}

ClientData id_data(std::uint64_t id) {
  return reinterpret_cast<ClientData>(static_cast<std::uintptr_t>(id));
}
std::uint64_t data_id(ClientData cd) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cd));
}

// Timers, traces and destroy watches live in these maps, which own them;
// Tcl holds only their ids.
struct Timer {
  std::function<void()> fn;
  Tcl_TimerToken token = nullptr;
};
std::unordered_map<TimerId, Timer> g_timers;

void timer_fired(ClientData cd) {
  auto it = g_timers.find(data_id(cd));
  if (it == g_timers.end()) return;
  std::function<void()> fn = std::move(it->second.fn);
  g_timers.erase(it);
  guarded("timer", fn);
}

std::unordered_map<std::uint64_t, std::function<void()>> g_traces;

char* trace_proc(ClientData cd, Tcl_Interp*, const char*, const char*,
                 int flags) {
  if (flags & TCL_INTERP_DESTROYED) return nullptr;
  auto it = g_traces.find(data_id(cd));
  if (it == g_traces.end()) return nullptr;
  // A copy: the trace may remove itself while it runs.
  std::function<void()> fn = it->second;
  guarded("variable trace", fn);
  return nullptr;
}

std::unordered_map<std::uint64_t, std::function<void()>> g_watches;

void structure_event(ClientData cd, XEvent* ev) {
  if (ev->type != DestroyNotify) return;
  // Tk drops the handler list of a destroyed window itself.
  auto it = g_watches.find(data_id(cd));
  if (it == g_watches.end()) return;
  std::function<void()> fn = std::move(it->second);
  g_watches.erase(it);
  // Called from Tk's C code, which an exception must not cross.
  if (fn) guarded("destroy watch", fn);
}

void default_background_error(std::string_view where,
                              const std::exception_ptr& error) {
  std::string what = "unknown exception";
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
  }
  std::fprintf(stderr, "background error in %.*s: %s\n",
               static_cast<int>(where.size()), where.data(), what.c_str());
  std::fflush(stderr);
}

BackgroundErrorHandler& background_error_handler() {
  static BackgroundErrorHandler handler = default_background_error;
  return handler;
}

// Errors of Tcl scripts that Tk runs from its event loop, which Tcl hands
// to "interp bgerror": the message, then the options dictionary.
void tcl_background_error(const std::vector<std::string>& args) {
  report_background_error(
      "Tcl script",
      std::make_exception_ptr(TclError(args.empty() ? "" : args[0])));
}

}  // namespace

BackgroundErrorHandler set_background_error_handler(
    BackgroundErrorHandler handler) {
  detail::check_thread();
  if (!handler) handler = default_background_error;
  return std::exchange(background_error_handler(), std::move(handler));
}

void report_background_error(std::string_view where,
                             const std::exception_ptr& error) noexcept {
  try {
    // A copy: the handler may replace itself while it runs.
    BackgroundErrorHandler handler = background_error_handler();
    handler(where, error);
  } catch (...) {
    // Nowhere left to report to.
  }
}

bool has_interp() {
  // The thread first: only the main thread may look at the interpreter.
  return g_started.load(std::memory_order_acquire) &&
         std::this_thread::get_id() == g_main_thread.load() &&
         g_interp != nullptr && !Tcl_InterpDeleted(g_interp) &&
         Tk_MainWindow(g_interp) != nullptr;
}

namespace {

// Runs one command from its words, already Tcl objects, in the global
// scope of `ip`; the objects are released before the result is read.
std::string eval_words(Tcl_Interp* ip, std::vector<ObjRef> refs) {
  std::vector<Tcl_Obj*> objv;
  objv.reserve(refs.size());
  for (const ObjRef& r : refs) objv.push_back(r.get());
  int code = Tcl_EvalObjv(ip, static_cast<int>(objv.size()), objv.data(),
                          TCL_EVAL_GLOBAL);
  refs.clear();
  if (Tcl_InterpDeleted(ip)) return {};
  std::string result = text_of(Tcl_GetObjResult(ip));
  Tcl_ResetResult(ip);
  if (code == TCL_ERROR) throw TclError(result);
  return result;
}

}  // namespace

std::string call(std::span<const Value> words) {
  // First: another thread is refused before it makes any Tcl object.
  Tcl_Interp* ip = interp();
  std::vector<ObjRef> refs;
  refs.reserve(words.size());
  for (const Value& w : words) refs.push_back(to_obj(w));
  return eval_words(ip, std::move(refs));
}

std::string call(std::initializer_list<Value> words) {
  return call(std::span<const Value>(words.begin(), words.size()));
}

std::string call_with_utf8(std::initializer_list<Value> words,
                           std::string_view utf8) {
  Tcl_Interp* ip = interp();  // first, as in call()
  std::vector<ObjRef> refs;
  refs.reserve(words.size() + 1);
  for (const Value& w : words) refs.push_back(to_obj(w));
  refs.emplace_back(
      Tcl_NewStringObj(utf8.data(), static_cast<int>(utf8.size())));
  return eval_words(ip, std::move(refs));
}

std::vector<std::string> split_list(const std::string& text) {
  Tcl_Interp* ip = interp();
  ObjRef obj(new_text_obj(text));
  int n = 0;
  Tcl_Obj** elems = nullptr;
  if (Tcl_ListObjGetElements(ip, obj.get(), &n, &elems) != TCL_OK) {
    std::string err = error_text(ip);
    Tcl_ResetResult(ip);
    throw TclError(err);
  }
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(text_of(elems[i]));
  return out;
}

int int_of(const std::string& text) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end) {
    throw TclError("expected integer but got \"" + text + "\"");
  }
  return v;
}

double double_of(const std::string& text) {
  Tcl_Interp* ip = interp();
  double v = 0;
  ObjRef obj(new_text_obj(text));
  if (Tcl_GetDoubleFromObj(ip, obj.get(), &v) != TCL_OK) {
    std::string err = error_text(ip);
    Tcl_ResetResult(ip);
    throw TclError(err);
  }
  return v;
}

std::vector<std::string> call_list(std::span<const Value> words) {
  return split_list(call(words));
}

std::vector<std::string> call_list(std::initializer_list<Value> words) {
  return split_list(call(words));
}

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
  if (g_interp == nullptr || Tcl_InterpDeleted(g_interp)) return;
  detail::check_thread();
  Tcl_DeleteCommand(g_interp, name.c_str());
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

TimerId after(int ms, std::function<void()> fn) {
  detail::check_thread();
  TimerId id = ++g_next_id;
  Timer& t = g_timers[id];
  t.fn = std::move(fn);
  t.token = Tcl_CreateTimerHandler(ms < 0 ? 0 : ms, timer_fired, id_data(id));
  return id;
}

void after_cancel(TimerId id) {
  detail::check_thread();
  auto it = g_timers.find(id);
  if (it == g_timers.end()) return;
  Tcl_DeleteTimerHandler(it->second.token);
  g_timers.erase(it);
}

void update() { call({"update"}); }
void update_idletasks() { call({"update", "idletasks"}); }

void mainloop() {
  detail::check_thread();
  Tk_MainLoop();
}

namespace detail {

void check_thread() {
  if (g_started.load(std::memory_order_acquire) &&
      std::this_thread::get_id() != g_main_thread.load()) {
    throw std::logic_error("Tk used from a thread other than the main thread");
  }
}

std::uint64_t generation() { return g_generation; }

long long tcl_bytes_in_use() {
  Tcl_Interp* ip = interp();
  // Tcl_GetMemoryInfo panics unless Tcl uses its threaded allocator, which
  // threaded Unix builds always do; elsewhere no counts are claimed.
  const char* platform =
      Tcl_GetVar2(ip, "tcl_platform", "platform", TCL_GLOBAL_ONLY);
  const char* threaded =
      Tcl_GetVar2(ip, "tcl_platform", "threaded", TCL_GLOBAL_ONLY);
  if (platform == nullptr || std::string_view(platform) != "unix" ||
      threaded == nullptr || std::string_view(threaded) != "1") {
    return -1;
  }
  Tcl_DString ds;
  Tcl_DStringInit(&ds);
  Tcl_GetMemoryInfo(&ds);
  ObjRef info(Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds)));
  Tcl_DStringFree(&ds);
  // {thread<id> {size free removes inserts assigned locks waits}…} …: the
  // fifth field of each of this thread's buckets is what it has out.
  char mine[64];
  std::snprintf(mine, sizeof mine, "thread%p",
                static_cast<void*>(Tcl_GetCurrentThread()));
  int n = 0;
  Tcl_Obj** caches = nullptr;
  if (Tcl_ListObjGetElements(nullptr, info.get(), &n, &caches) != TCL_OK) {
    return -1;
  }
  long long total = -1;
  for (int i = 0; i < n; ++i) {
    int m = 0;
    Tcl_Obj** buckets = nullptr;
    if (Tcl_ListObjGetElements(nullptr, caches[i], &m, &buckets) != TCL_OK ||
        m < 1 || text_of(buckets[0]) != mine) {
      continue;
    }
    total = 0;
    for (int b = 1; b < m; ++b) {
      int k = 0;
      Tcl_Obj** fields = nullptr;
      Tcl_WideInt assigned = 0;
      if (Tcl_ListObjGetElements(nullptr, buckets[b], &k, &fields) == TCL_OK &&
          k >= 5 &&
          Tcl_GetWideIntFromObj(nullptr, fields[4], &assigned) == TCL_OK) {
        total += assigned;
      }
    }
    break;
  }
  return total;
}

void reset_interp_if_dead() {
  if (g_interp == nullptr) return;
  check_thread();
  if (!Tcl_InterpDeleted(g_interp) && Tk_MainWindow(g_interp) != nullptr) {
    return;
  }
  Tcl_DeleteInterp(g_interp);
  g_interp = nullptr;
}

void init_interp(const std::string& app_name) {
  reset_interp_if_dead();
  if (g_interp != nullptr) {
    throw std::logic_error("a root window exists already");
  }
  static bool found = false;
  if (!found) {
    std::string exe = platform::executable_path().string();
    Tcl_FindExecutable(exe.empty() ? nullptr : exe.c_str());
    g_utf8 = Tcl_GetEncoding(nullptr, "utf-8");
    found = true;
  }
  g_main_thread.store(std::this_thread::get_id());
  g_started.store(true, std::memory_order_release);
  Tcl_Interp* ip = Tcl_CreateInterp();
  // Tk names the root's class after argv0, which the window manager shows.
  Tcl_SetVar2Ex(ip, "argv0", nullptr, new_text_obj(app_name), TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(ip, "argc", nullptr, Tcl_NewIntObj(0), TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(ip, "argv", nullptr, Tcl_NewObj(), TCL_GLOBAL_ONLY);
  if (Tcl_Init(ip) != TCL_OK || Tk_Init(ip) != TCL_OK) {
    std::string err = error_text(ip);
    Tcl_DeleteInterp(ip);
    throw TclError(err);
  }
  // Tk title-cases the class it derives from argv0 ("Stickynotes"); the
  // window manager should see the program's own spelling.
  Tk_SetClass(Tk_MainWindow(ip), app_name.c_str());
  g_interp = ip;
  ++g_generation;
  // Tcl's own background errors take the same road as ours, instead of
  // Tk's error dialog.
  std::string handler =
      register_command(std::make_shared<ArgsCommand>(tcl_background_error));
  call({"interp", "bgerror", "", Ref{handler}});
}

void set_var(const std::string& name, const Value& v) {
  Tcl_Interp* ip = interp();
  ObjRef o = to_obj(v);
  Tcl_Obj* r = Tcl_SetVar2Ex(ip, name.c_str(), nullptr, o.get(),
                             TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (r == nullptr) {
    std::string err = error_text(ip);
    Tcl_ResetResult(ip);
    throw TclError(err);
  }
}

std::string get_var(const std::string& name) {
  Tcl_Interp* ip = interp();
  Tcl_Obj* r = Tcl_GetVar2Ex(ip, name.c_str(), nullptr,
                             TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (r == nullptr) {
    std::string err = error_text(ip);
    Tcl_ResetResult(ip);
    throw TclError(err);
  }
  return text_of(r);
}

bool get_bool_var(const std::string& name) {
  Tcl_Interp* ip = interp();
  Tcl_Obj* r = Tcl_GetVar2Ex(ip, name.c_str(), nullptr,
                             TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  int b = 0;
  if (r == nullptr || Tcl_GetBooleanFromObj(ip, r, &b) != TCL_OK) {
    std::string err = error_text(ip);
    Tcl_ResetResult(ip);
    throw TclError(err);
  }
  return b != 0;
}

void unset_var(const std::string& name) {
  if (g_interp == nullptr || Tcl_InterpDeleted(g_interp)) return;
  check_thread();
  Tcl_UnsetVar2(g_interp, name.c_str(), nullptr, TCL_GLOBAL_ONLY);
}

std::uint64_t trace_write(const std::string& name, std::function<void()> fn) {
  Tcl_Interp* ip = interp();
  std::uint64_t id = ++g_next_id;
  if (Tcl_TraceVar2(ip, name.c_str(), nullptr,
                    TCL_GLOBAL_ONLY | TCL_TRACE_WRITES, trace_proc,
                    id_data(id)) != TCL_OK) {
    std::string err = error_text(ip);
    Tcl_ResetResult(ip);
    throw TclError(err);
  }
  g_traces.emplace(id, std::move(fn));
  return id;
}

void untrace(const std::string& name, std::uint64_t id) {
  auto it = g_traces.find(id);
  if (it == g_traces.end()) return;
  if (g_interp != nullptr && !Tcl_InterpDeleted(g_interp)) {
    check_thread();
    Tcl_UntraceVar2(g_interp, name.c_str(), nullptr,
                    TCL_GLOBAL_ONLY | TCL_TRACE_WRITES, trace_proc,
                    id_data(id));
  }
  g_traces.erase(it);
}

bool watch_destroy(const std::string& path, std::function<void()> on_destroy) {
  Tcl_Interp* ip = interp();
  Tk_Window main = Tk_MainWindow(ip);
  if (main == nullptr) return false;
  Tk_Window win = Tk_NameToWindow(ip, path.c_str(), main);
  if (win == nullptr) {
    Tcl_ResetResult(ip);
    return false;
  }
  std::uint64_t id = ++g_next_id;
  g_watches.emplace(id, std::move(on_destroy));
  Tk_CreateEventHandler(win, StructureNotifyMask, structure_event, id_data(id));
  return true;
}

}  // namespace detail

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
