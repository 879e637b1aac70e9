// The system command wrappers every tool may use: administrator rights and
// elevation, opening and showing paths, this program's own command line, a
// yes/no question, PowerShell objects as JSON, a command's output as text,
// an elevated console and the recycle bin. The system side is
// platform/system.h, capture.h, file_manager.h and code_page.h.
//
// Wrappers of what the system or the user may refuse answer with a
// boolean (is_admin, run_as_admin, admin_cmd, recycle), and elevate with
// the kind and reason of a failure; those that start programs pass the
// failure on (std::system_error, or TimeoutError once the child has been
// ended). Nothing here writes a message; a failed elevation or recycle
// leaves one line in the failure log (helpers/log/log.h), with the
// system's reason and no path.
//
// Any thread, except ask, which shows a dialog on the main thread.
#ifndef QV_HELPERS_SYSTEM_SYSTEM_COMMANDS_H_
#define QV_HELPERS_SYSTEM_SYSTEM_COMMANDS_H_

#include <initializer_list>
#include <string>
#include <vector>

#include "helpers/store/json_store.h"
#include "platform/capture.h"
#include "platform/system.h"

namespace helpers {

// CREATE_NO_WINDOW (134217728): the flag every background console child
// is started with on Windows.
inline constexpr unsigned long NO_WINDOW = platform::NO_WINDOW;

// Raised when a command runs past its time-out; the child has been ended.
using TimeoutError = platform::TimeoutError;

// The closing line of an elevated console.
inline constexpr const char* ADMIN_CMD_DONE =
    "===== خلص - تقدر تقفل الشباك ده =====";

// True when the program runs with administrator rights; false when the
// system cannot tell.
bool is_admin();

// Starts `exe` elevated with the parameter string `args` and does not wait
// for it; blocks until the elevation prompt is answered. On failure the
// kind (the user refused, no elevation tool, a system failure) and the
// reason, as platform::start_elevated gives them; the failure log gets
// "elevation: <kind>: <reason>".
platform::Result<> elevate(const std::string& exe, const std::string& args);

// elevate answering with a boolean: false when the user refuses or the
// program cannot be started.
bool run_as_admin(const std::string& exe, const std::string& args);

// Opens `p` with its default program and does not wait. Throws
// std::system_error when it cannot be opened.
void open_path(const std::string& p);

// Shows `p` selected in the file manager (its path normalised) and does
// not wait. Throws std::system_error when the file manager cannot be
// started.
void show_in_folder(const std::string& p);

// The full path of the running program's executable in double quotes,
// nothing else.
std::string app_command();

// A yes/no question with the question icon over the main window; true for
// yes. Main thread only.
bool ask(const std::string& title, const std::string& msg);

// What run_out runs: one command text, run through the command interpreter
// (pipes, redirections and "&" work), or a list of program and arguments,
// started directly with nothing interpreted by a shell.
class CommandArgs {
 public:
  CommandArgs(std::string command) : command_(std::move(command)) {}
  CommandArgs(const char* command) : command_(command) {}
  CommandArgs(std::vector<std::string> argv)
      : argv_(std::move(argv)), is_list_(true) {}
  CommandArgs(std::initializer_list<std::string> argv)
      : argv_(argv), is_list_(true) {}

  bool is_list() const { return is_list_; }
  const std::string& command() const { return command_; }
  const std::vector<std::string>& argv() const { return argv_; }

 private:
  std::string command_;
  std::vector<std::string> argv_;
  bool is_list_ = false;
};

// Runs the PowerShell command `cmd` without a window, its objects turned
// into compressed JSON (depth 3), and gives them as a list: an array's
// elements, one value as a list of one, nothing (or output that is not
// JSON) as an empty list. Bytes of the output that are not UTF-8 are
// dropped; standard error is ignored. Throws std::system_error when
// PowerShell cannot be started, TimeoutError after `timeout` seconds.
std::vector<Json> ps_json(const std::string& cmd, double timeout = 60);

// Runs `args` without a window and gives all of its standard output, then
// all of its standard error, as text: UTF-8 when the bytes are valid
// UTF-8, else Windows-1256. The exit status is not looked at. Throws
// std::system_error when a listed program cannot be started, TimeoutError
// after `timeout` seconds.
std::string run_out(const CommandArgs& args, double timeout = 60);

// Runs the console command `cmd` elevated in a visible console (Windows:
// cmd.exe "/k", or "/c" without `keep_open`, switched to UTF-8, ending
// with an empty line and ADMIN_CMD_DONE) and does not wait for it. False
// when the user refuses or it cannot be started.
bool admin_cmd(const std::string& cmd, bool keep_open = true);

// Moves `path` (resolved against the current folder and normalised) to
// the recycle bin without any dialog. False when it is missing, locked or
// the move fails; the system's reason (without the path) then goes to the
// failure log.
bool recycle(const std::string& path);

}  // namespace helpers

#endif  // QV_HELPERS_SYSTEM_SYSTEM_COMMANDS_H_
