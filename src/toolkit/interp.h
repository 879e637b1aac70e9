// The one Tcl interpreter of the process and the primitive that every Tk
// call goes through. This is the only place (with the rest of src/toolkit)
// that includes tcl.h or tk.h.
//
// Threading: everything here must be called on the thread that created the
// interpreter (the main thread); a call from another thread throws
// std::logic_error before touching Tcl. has_interp() may be asked from any
// thread (it is false off the main thread).
//
// Failure: a Tcl error becomes tk::TclError carrying Tcl's message.
#ifndef QV_TOOLKIT_INTERP_H_
#define QV_TOOLKIT_INTERP_H_

#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/value.h"

namespace tk {

class TclError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True once an interpreter with Tk exists and its main window is alive.
bool has_interp();

// Runs one Tcl command: each word becomes one Tcl object (text stays
// literal, lists become Tcl lists, numbers stay numbers) and the list runs
// through Tcl_EvalObjv, so no word is ever parsed as script. Callbacks in
// `words` must already be registered (use command_name). Gives the result
// as UTF-8 text.
std::string call(std::span<const Value> words);
std::string call(std::initializer_list<Value> words);

// Like call, with `utf8` as one more word given to Tcl byte for byte: a
// character beyond the BMP as its four bytes, where every other word
// takes Tcl 8.6's internal form (a pair of three-byte surrogates). For
// text Tk hands to other programs as it stands (the clipboard and the
// selection): Tk converts it piece by piece and breaks a pair that two
// pieces share, while four bytes cut between pieces it keeps whole.
std::string call_with_utf8(std::initializer_list<Value> words,
                           std::string_view utf8);

// Like call, but splits the result as a Tcl list.
std::vector<std::string> call_list(std::span<const Value> words);
std::vector<std::string> call_list(std::initializer_list<Value> words);

// Splits a Tcl list given as text. Throws TclError when it is not a list.
std::vector<std::string> split_list(const std::string& text);

// A Tcl result read as a decimal integer or as a number. Throw TclError
// when the text is not one.
int int_of(const std::string& text);
double double_of(const std::string& text);

// Registers `fn` as a new Tcl command and gives its name. The owner must
// release it with delete_command (widgets do this when they are destroyed).
// A C++ exception thrown by fn never crosses Tcl: it goes to the
// background-error handler and the program goes on. An ArgsCommand
// receives the command's arguments as text.
std::string register_command(std::shared_ptr<ArgsCommand> fn);
// As above with an event handler: the command's arguments are Tk's percent
// fields in the order bind_script uses; setting Event::stop returns break.
std::string register_event_command(EventHandler fn);
// As above with a command whose text result Tcl receives (a selection
// handler, say); with `utf8_result` Tcl gets it as call_with_utf8 gives
// its text.
using ResultCommand =
    std::function<std::string(const std::vector<std::string>&)>;
std::string register_result_command(ResultCommand fn, bool utf8_result = false);
void delete_command(const std::string& name);

// The script Tk runs for a binding of the registered event command `name`
// to `sequence` (the name and percent fields only; never data). A key
// release brings no character (Event::char_ is empty): Tk keeps the
// memory of every release's %A.
std::string bind_script(const std::string& name, const std::string& sequence);

// Number of Tcl commands the interpreter knows (for leak checks).
std::size_t command_count();

// One-shot timers on the Tcl event loop. The callback runs once on the
// main thread (exceptions go to the background-error handler) and is then
// released.
using TimerId = std::uint64_t;
TimerId after(int ms, std::function<void()> fn);
void after_cancel(TimerId id);

// Processes pending events ("update"), or only idle tasks.
void update();
void update_idletasks();
// Runs the Tk main loop until every main window is gone.
void mainloop();

// Background errors: failures in code that has no caller to throw to (a
// callback, a timer, a variable trace, a destroy watch, a Tcl script that
// Tk runs from its event loop). Each goes to one handler, like Tk's
// bgerror: `where` is a fixed word for the kind of code that failed
// ("callback", "timer", ...), `error` what it threw. Main thread.
using BackgroundErrorHandler = std::function<void(
    std::string_view where, const std::exception_ptr& error)>;

// Installs `handler` (an empty one restores the default, which writes one
// line to stderr) and gives the one it replaces. The program's start-up
// sets its own; nothing in the toolkit changes it.
BackgroundErrorHandler set_background_error_handler(
    BackgroundErrorHandler handler);

// Hands `error` to the handler. A handler that throws is ignored. Never
// throws.
void report_background_error(std::string_view where,
                             const std::exception_ptr& error) noexcept;

// Runs `fn`; whatever it throws goes to the handler as a background error
// at `where`. True when `fn` returned normally.
template <class Fn>
bool guarded(std::string_view where, Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    report_background_error(where, std::current_exception());
    return false;
  }
}

namespace detail {
void* interp_data(const char* key, void* (*make)(), void (*drop)(void*));
}  // namespace detail

// Data kept with the current interpreter under `key` (Tcl's associated
// data), a fixed name for one user: made by T's default constructor on
// first use in each interpreter and deleted with that interpreter, so
// what is set up once per interpreter is set up again in the next. Each
// key holds one type. Main thread; throws TclError without an
// interpreter.
template <class T>
T& interp_data(const char* key) {
  return *static_cast<T*>(detail::interp_data(
      key, []() -> void* { return new T(); },
      [](void* p) { delete static_cast<T*>(p); }));
}

// True the first time it is asked for `key` in the current interpreter,
// false after.
bool first_in_interp(const char* key);

namespace detail {
// Creates the interpreter (once per root) and initialises Tcl and Tk with
// `app_name` as argv0, so the root's class is that name. Throws TclError.
void init_interp(const std::string& app_name);
// Deletes an interpreter whose main window has been destroyed.
void reset_interp_if_dead();
void check_thread();
// Access to Tcl variables for the variable classes.
void set_var(const std::string& name, const Value& v);
std::string get_var(const std::string& name);  // throws TclError if unset
// The variable read as a Tcl boolean; throws TclError when it is not one.
bool get_bool_var(const std::string& name);
void unset_var(const std::string& name);
// Calls fn after every write of the global variable `name`.
std::uint64_t trace_write(const std::string& name, std::function<void()> fn);
void untrace(const std::string& name, std::uint64_t id);
// Arranges for `on_destroy` to run when the Tk window `path` is destroyed,
// by Tk or by us. Returns false when no such window exists.
bool watch_destroy(const std::string& path, std::function<void()> on_destroy);
// Incremented each time an interpreter is created; lets objects that
// outlive one interpreter tell that their Tcl side is gone.
std::uint64_t generation();
// Bytes of small blocks Tcl's allocator has handed out to this thread and
// not had back, for leak checks in tests; -1 where Tcl keeps no such
// counts (builds without its threaded allocator, which we assume off Unix).
long long tcl_bytes_in_use();
}  // namespace detail

}  // namespace tk

#endif  // QV_TOOLKIT_INTERP_H_
