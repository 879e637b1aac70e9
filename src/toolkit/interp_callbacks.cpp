// Callbacks Tcl holds by id (timers, variable traces, destroy watches),
// and the global variables the variable classes stand for.
#include <tcl.h>
#include <tk.h>

#include <unordered_map>

#include "toolkit/interp_internal.h"

namespace tk {

using namespace internal;

namespace {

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

}  // namespace

TimerId after(int ms, std::function<void()> fn) {
  detail::check_thread();
  TimerId id = next_id();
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

namespace detail {

void set_var(const std::string& name, const Value& v) {
  Tcl_Interp* ip = interp();
  ObjRef o = to_obj(v);
  Tcl_Obj* r = Tcl_SetVar2Ex(ip, name.c_str(), nullptr, o.get(),
                             TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (r == nullptr) {
    throw_result(ip);
  }
}

std::string get_var(const std::string& name) {
  Tcl_Interp* ip = interp();
  Tcl_Obj* r = Tcl_GetVar2Ex(ip, name.c_str(), nullptr,
                             TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (r == nullptr) {
    throw_result(ip);
  }
  return text_of(r);
}

bool get_bool_var(const std::string& name) {
  Tcl_Interp* ip = interp();
  Tcl_Obj* r = Tcl_GetVar2Ex(ip, name.c_str(), nullptr,
                             TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  int b = 0;
  if (r == nullptr || Tcl_GetBooleanFromObj(ip, r, &b) != TCL_OK) {
    throw_result(ip);
  }
  return b != 0;
}

void unset_var(const std::string& name) {
  if (Tcl_Interp* ip = live_interp()) {
    Tcl_UnsetVar2(ip, name.c_str(), nullptr, TCL_GLOBAL_ONLY);
  }
}

std::uint64_t trace_write(const std::string& name, std::function<void()> fn) {
  Tcl_Interp* ip = interp();
  std::uint64_t id = next_id();
  if (Tcl_TraceVar2(ip, name.c_str(), nullptr,
                    TCL_GLOBAL_ONLY | TCL_TRACE_WRITES, trace_proc,
                    id_data(id)) != TCL_OK) {
    throw_result(ip);
  }
  g_traces.emplace(id, std::move(fn));
  return id;
}

void untrace(const std::string& name, std::uint64_t id) {
  auto it = g_traces.find(id);
  if (it == g_traces.end()) return;
  if (Tcl_Interp* ip = live_interp()) {
    Tcl_UntraceVar2(ip, name.c_str(), nullptr,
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
  std::uint64_t id = next_id();
  g_watches.emplace(id, std::move(on_destroy));
  Tk_CreateEventHandler(win, StructureNotifyMask, structure_event, id_data(id));
  return true;
}

}  // namespace detail

}  // namespace tk
