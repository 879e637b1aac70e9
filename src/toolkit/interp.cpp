#include "toolkit/interp.h"

#include <tcl.h>
#include <tk.h>

#include <atomic>
#include <charconv>
#include <memory>
#include <thread>
#include <utility>

#include "platform/platform.h"
#include "toolkit/interp_internal.h"

namespace tk {

using namespace internal;

namespace {

Tcl_Interp* g_interp = nullptr;
// Read by check_thread from any thread, so atomic; everything else here is
// touched on the main thread only.
std::atomic<bool> g_started{false};
std::atomic<std::thread::id> g_main_thread;
std::uint64_t g_generation = 0;
std::uint64_t g_next_id = 0;

}  // namespace

namespace internal {

Tcl_Interp* interp() {
  detail::check_thread();
  if (g_interp == nullptr || Tcl_InterpDeleted(g_interp)) {
    throw TclError("no Tk interpreter: create the root window first");
  }
  return g_interp;
}

Tcl_Interp* live_interp() {
  if (g_interp == nullptr || Tcl_InterpDeleted(g_interp)) return nullptr;
  detail::check_thread();
  return g_interp;
}

std::uint64_t next_id() noexcept { return ++g_next_id; }

}  // namespace internal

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
    throw_result(ip);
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
    throw_result(ip);
  }
  return v;
}

std::vector<std::string> call_list(std::span<const Value> words) {
  return split_list(call(words));
}

std::vector<std::string> call_list(std::initializer_list<Value> words) {
  return split_list(call(words));
}

namespace {

// What a key's associated data points at: the value and how to delete it.
struct InterpData {
  void* value;
  void (*drop)(void*);
};

void interp_data_deleted(ClientData cd, Tcl_Interp*) {
  auto* data = static_cast<InterpData*>(cd);
  data->drop(data->value);
  delete data;
}

}  // namespace

void* detail::interp_data(const char* key, void* (*make)(),
                          void (*drop)(void*)) {
  Tcl_Interp* ip = interp();
  if (auto* data =
          static_cast<InterpData*>(Tcl_GetAssocData(ip, key, nullptr))) {
    return data->value;
  }
  auto data = std::make_unique<InterpData>(InterpData{make(), drop});
  Tcl_SetAssocData(ip, key, interp_data_deleted, data.get());
  return data.release()->value;
}

bool first_in_interp(const char* key) {
  return !std::exchange(interp_data<bool>(key), true);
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
    load_utf8_encoding();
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

}  // namespace detail

}  // namespace tk
