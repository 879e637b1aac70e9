// Programs started and watched by the POSIX tests of whole programs, and
// what the X server shows of their windows. Header-only; main thread.
#ifndef QV_TESTS_STANDALONE_CHILD_POSIX_H_
#define QV_TESTS_STANDALONE_CHILD_POSIX_H_

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/test_env.h"
#include "support/xvfb.h"

extern char** environ;

namespace qvtest {

// Polls `done` every 50 ms for at most `seconds`; its last answer.
inline bool wait_for(const std::function<bool()>& done, double seconds = 30) {
  auto until = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A private runtime folder (XDG_RUNTIME_DIR) inside `dir` while the
// object lives, so the locks of the programs a test starts are its own.
class PrivateRuntimeDir {
 public:
  explicit PrivateRuntimeDir(const std::filesystem::path& dir)
      : env_("XDG_RUNTIME_DIR", make(dir / "run")) {}

 private:
  static std::string make(const std::filesystem::path& run) {
    std::filesystem::create_directory(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    return utf8(run);
  }
  ScopedEnv env_;
};

// A started program; killed when the handle goes and it still runs.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) !=
        0) {
      pid_ = -1;
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (running()) kill(SIGKILL);
    if (!status_ && pid_ > 0) wait(5);
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running() {
    poll();
    return pid_ > 0 && !status_;
  }
  void kill(int sig) { ::kill(pid_, sig); }
  // The exit code once it ended within `seconds`; -1 when killed by a
  // signal; nullopt while it runs.
  std::optional<int> wait(double seconds = 30) {
    wait_for([this] { return !running(); }, seconds);
    if (!status_) return std::nullopt;
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
  }

 private:
  void poll() {
    if (pid_ <= 0 || status_) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  }
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// An X server of the test's own (Xvfb, 1280x1024), named in DISPLAY while
// the object lives: the input focus and the stacking of a server are
// shared by all its clients, so display tests running beside this one
// neither disturb it nor are disturbed. Without Xvfb the test stays on
// the display it was given.
class PrivateDisplay {
 public:
  PrivateDisplay() : server_(start_xvfb("1280x1024x24", /*terminate=*/false)) {
    if (!server_) return;
    saved_ = platform::env("DISPLAY");
    platform::set_env("DISPLAY", server_->display);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  ~PrivateDisplay() {
    if (!server_) return;
    platform::set_env("DISPLAY", saved_);
    stop_xvfb(*server_);
  }

 private:
  std::optional<XvfbServer> server_;
  std::optional<std::string> saved_;
};

// A connection to the test display.
class XDisplay {
 public:
  XDisplay() : d_(XOpenDisplay(nullptr)) {}
  ~XDisplay() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  Display* get() const { return d_; }

  struct Top {
    Window id;
    bool viewable;
    bool override_redirect;
  };
  // The windows directly under the root whose WM_CLASS class is `cls`,
  // bottom of the stack first.
  std::vector<Top> tops(const std::string& cls) const {
    std::vector<Top> out;
    for (Window w : stack()) {
      XClassHint hint{};
      if (XGetClassHint(d_, w, &hint) == 0) continue;
      bool match = hint.res_class != nullptr && cls == hint.res_class;
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
      if (!match) continue;
      XWindowAttributes a{};
      if (XGetWindowAttributes(d_, w, &a) == 0) continue;
      out.push_back({w, a.map_state == IsViewable, a.override_redirect != 0});
    }
    return out;
  }
  // The viewable windows of class `cls` that are not override-redirect.
  std::vector<Window> shown(const std::string& cls) const {
    std::vector<Window> out;
    for (const Top& t : tops(cls)) {
      if (t.viewable && !t.override_redirect) out.push_back(t.id);
    }
    return out;
  }
  // The root's children, bottom of the stack first.
  std::vector<Window> stack() const {
    XSync(d_, False);
    Window root_ret, parent;
    Window* kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(d_, DefaultRootWindow(d_), &root_ret, &parent, &kids, &n)) {
      out.assign(kids, kids + n);
      if (kids != nullptr) XFree(kids);
    }
    return out;
  }
  // The window's place on the screen: x, y, width, height.
  std::vector<int> geometry(Window w) const {
    XWindowAttributes a{};
    XGetWindowAttributes(d_, w, &a);
    return {a.x, a.y, a.width, a.height};
  }
  // True when the input focus is `top` or inside it.
  bool focus_in(Window top) const {
    Window focus;
    int revert;
    XGetInputFocus(d_, &focus, &revert);
    while (focus != None && focus != PointerRoot) {
      if (focus == top) return true;
      Window root_ret, parent;
      Window* kids = nullptr;
      unsigned n = 0;
      if (!XQueryTree(d_, focus, &root_ret, &parent, &kids, &n)) return false;
      if (kids != nullptr) XFree(kids);
      if (parent == root_ret) return false;
      focus = parent;
    }
    return false;
  }

 private:
  Display* d_;
};

// What each test of a whole program starts from: a scratch folder holding
// the programs' runtime folder, and an X server of the test's own with a
// connection to it. Fixtures add the environment their programs need.
class ProgramTest : public ::testing::Test {
 protected:
  TempDir dir_;
  PrivateRuntimeDir runtime_{dir_.path()};
  PrivateDisplay display_;
  XDisplay x_;
};

}  // namespace qvtest

#endif  // QV_TESTS_STANDALONE_CHILD_POSIX_H_
