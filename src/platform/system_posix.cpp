// POSIX side of system.h. Children are started through spawn_posix.h
// (never through a shell unless running a command text through /bin/sh
// is the function's job).
#include <fcntl.h>
#include <gio/gio.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/fd_posix.h"
#include "platform/opener.h"
#include "platform/portable.h"
#include "platform/search_path.h"
#include "platform/spawn_posix.h"
#include "platform/system.h"

namespace platform {
namespace {

using Clock = portable::Clock;

using posix::Fd;
using posix::throw_errno;

struct Pipe {
  Fd read, write;
};

Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw_errno(errno, "pipe");
  Pipe p;
  p.read.reset(fds[0]);
  p.write.reset(fds[1]);
  return p;
}

Fd open_null(int flags) {
  Fd fd(::open("/dev/null", flags | O_CLOEXEC));
  if (fd.get() < 0) throw_errno(errno, "/dev/null");
  return fd;
}

// The program to execute for `program`: a name holding "/" as it is,
// else the executable found along PATH; empty when there is none.
std::string program_path(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return program;
  return find_in_path(program);
}

using portable::deadline_after;

// poll() takes an int of milliseconds.
int ms_until(Clock::time_point deadline) {
  return static_cast<int>(portable::ms_until(deadline, INT_MAX));
}

// Runs the program at `path` with `args`, standard input from the null
// device, both output streams captured, in a process group of its own so
// that a time-out ends whatever it started too.
Captured capture(const std::string& path, const std::vector<std::string>& args,
                 double timeout) {
  Fd null_in = open_null(O_RDONLY);
  Pipe out = make_pipe();
  Pipe err = make_pipe();
  const Clock::time_point deadline = deadline_after(timeout);

  posix::SpawnOptions options;
  options.in = null_in.get();
  options.out = out.write.get();
  options.err = err.write.get();
  options.group = posix::SpawnOptions::Group::own_group;
  const pid_t child = posix::spawn(path, args, options);
  null_in.reset();
  out.write.reset();
  err.write.reset();

  auto end_child = [&] {
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    posix::reap(child);
    throw TimeoutError("no end after " + std::to_string(timeout) +
                       " s: " + args[0]);
  };

  Captured result;
  pollfd fds[2] = {{out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_streams = 2;
  char buffer[65536];
  while (open_streams > 0) {
    int wait_ms = ms_until(deadline);
    if (wait_ms == 0) end_child();
    int n = ::poll(fds, 2, wait_ms);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::kill(-child, SIGKILL);
      posix::reap(child);
      throw_errno(e, "poll");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        fds[i].fd = -1;  // ignored by poll from now on
        --open_streams;
      }
    }
  }
  // Both streams ended; the child may still be running.
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno == ECHILD)) return result;
    if (ms_until(deadline) == 0) end_child();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool safe_unquoted(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

std::string sh_quote(const std::string& word) {
  if (!word.empty() && std::all_of(word.begin(), word.end(), safe_unquoted)) {
    return word;
  }
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += "'";
  return out;
}

// Tells the parent, through standard output, that pkexec has let the
// program run, then becomes the program with its streams on the null
// device: "$0" is "sh", the program and its words follow.
constexpr const char* kElevatedWrapper =
    "printf 1 && exec \"$@\" </dev/null >/dev/null 2>&1";

}  // namespace

bool is_admin() noexcept { return ::geteuid() == 0; }

std::vector<std::string> param_words(const std::string& params) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  const std::size_t n = params.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = params[i];
    if (blank(c)) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else if (c == '\\') {
      if (i + 1 < n && params[i + 1] == '\n') {
        ++i;  // a line continuation vanishes
      } else {
        in_word = true;
        if (i + 1 < n) ++i;
        word += params[i];
      }
    } else if (c == '\'') {
      std::size_t close = params.find('\'', i + 1);
      if (close == std::string::npos) {
        throw std::invalid_argument("unterminated single quote");
      }
      word.append(params, i + 1, close - i - 1);
      in_word = true;
      i = close;
    } else if (c == '"') {
      in_word = true;
      std::size_t k = i + 1;
      for (; k < n && params[k] != '"'; ++k) {
        if (params[k] == '\\' && k + 1 < n &&
            std::string_view("$`\"\\\n").find(params[k + 1]) !=
                std::string_view::npos) {
          ++k;
          if (params[k] == '\n') continue;
        }
        word += params[k];
      }
      if (k >= n) throw std::invalid_argument("unterminated double quote");
      i = k;
    } else {
      in_word = true;
      word += c;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

std::string join_params(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += sh_quote(w);
  }
  return out;
}

Result<> start_elevated(const std::string& exe,
                        const std::string& params) noexcept {
  try {
    std::string pkexec = program_path("pkexec");
    if (pkexec.empty()) {
      return fail(FailureKind::unavailable, "no pkexec to ask for elevation");
    }
    std::vector<std::string> args = {pkexec,           "/bin/sh", "-c",
                                     kElevatedWrapper, "sh",      exe};
    try {
      for (std::string& w : param_words(params)) args.push_back(std::move(w));
    } catch (const std::invalid_argument& e) {
      return fail(FailureKind::system, std::string("parameters: ") + e.what());
    }
    Fd null_in = open_null(O_RDONLY);
    Fd null_out = open_null(O_WRONLY);
    Pipe accepted = make_pipe();

    // pkexec refuses to serve an orphan, so it stays our child: its
    // parent is the subject whose session the prompt belongs to. Out of
    // the terminal's process group: Ctrl+C there must not end what the
    // user just allowed.
    posix::SpawnOptions options;
    options.in = null_in.get();
    options.out = accepted.write.get();
    options.err = null_out.get();
    options.group = posix::SpawnOptions::Group::own_group;
    pid_t child = -1;
    try {
      child = posix::spawn(pkexec, args, options);
    } catch (const std::system_error& e) {
      return fail(FailureKind::system,
                  "cannot start pkexec: " + e.code().message());
    }
    accepted.write.reset();
    char byte = 0;
    ssize_t n;
    while ((n = ::read(accepted.read.get(), &byte, 1)) < 0 && errno == EINTR) {
    }
    if (n == 1) {
      posix::reap_later(child);
      return {};
    }
    // pkexec has given up without running the program: its status says why.
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    const int code =
        done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 126) return fail(FailureKind::refused, "prompt dismissed");
    if (code == 127) return fail(FailureKind::refused, "not authorized");
    return fail(FailureKind::system,
                code < 0 ? "pkexec ended abnormally"
                         : "pkexec exit status " + std::to_string(code));
  } catch (const std::system_error& e) {
    return fail(FailureKind::system, e.code().message());
  } catch (...) {
    return fail(FailureKind::system, "out of memory");
  }
}

bool run_as_admin(const std::string& exe, const std::string& params) noexcept {
  return start_elevated(exe, params).has_value();
}

std::string normal_path(const std::string& path) {
  std::string s = std::filesystem::path(path).lexically_normal().string();
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  return s.empty() ? "." : s;
}

void show_in_folder(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) {
    throw_errno(EINVAL, "cannot show \"" + path + "\"");
  }
  const std::string full =
      normal_path(std::filesystem::absolute(path).string());
  bool shown = false;
  GError* error = nullptr;
  if (GDBusConnection* bus =
          g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
    if (gchar* uri = g_filename_to_uri(full.c_str(), nullptr, &error)) {
      GVariantBuilder items;
      g_variant_builder_init(&items, G_VARIANT_TYPE_STRING_ARRAY);
      g_variant_builder_add(&items, "s", uri);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
          "org.freedesktop.FileManager1", "ShowItems",
          g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
          5000, nullptr, &error);
      if (reply != nullptr) {
        shown = true;
        g_variant_unref(reply);
      }
      g_free(uri);
    }
    g_object_unref(bus);
  }
  g_clear_error(&error);
  if (shown) return;
  // No file manager answers on the bus: the containing folder, unselected.
  std::string folder = std::filesystem::path(full).parent_path().string();
  if (folder.empty()) folder = "/";
  shell_open(folder);
}

Captured run_shell(const std::string& command, double timeout) {
  return capture("/bin/sh", {"/bin/sh", "-c", command}, timeout);
}

Captured run_program(const std::vector<std::string>& argv, double timeout) {
  if (argv.empty()) throw_errno(EINVAL, "no program given");
  std::string path = program_path(argv[0]);
  if (path.empty()) throw_errno(ENOENT, "cannot start " + argv[0]);
  return capture(path, argv, timeout);
}

const char* powershell_program() noexcept { return "pwsh"; }

std::string decode_cp1256(std::string_view bytes) {
  iconv_t cd = ::iconv_open("UTF-8", "CP1256");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw_errno(errno, "iconv CP1256");
  std::string out;
  // Each byte becomes at most three bytes of UTF-8.
  out.resize(bytes.size() * 3 + 4);
  char* in_p = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* out_p = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (::iconv(cd, &in_p, &in_left, &out_p, &out_left) ==
        static_cast<std::size_t>(-1)) {
      int e = errno;
      if (e == E2BIG) {
        std::size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        out_p = out.data() + used;
        out_left = out.size() - used;
        continue;
      }
      ::iconv_close(cd);
      throw_errno(e, "iconv CP1256");
    }
  }
  ::iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

namespace {

// GIO's messages name the file; the reason alone is kept.
std::string without_path(std::string_view message, const std::string& path) {
  std::string out(message);
  for (std::size_t at = out.find(path);
       !path.empty() && at != std::string::npos; at = out.find(path, at)) {
    out.replace(at, path.size(), "<item>");
  }
  return out;
}

}  // namespace

bool recycle(const std::filesystem::path& path, std::string* why) noexcept {
  GFile* file = nullptr;
  GError* error = nullptr;
  bool moved = false;
  try {
    file = g_file_new_for_path(path.c_str());
    moved = g_file_trash(file, nullptr, &error) != FALSE;
    if (!moved && why != nullptr) {
      *why = error != nullptr ? without_path(error->message, path.string())
                              : "the trash refused it";
    }
  } catch (...) {
    // Out of memory while keeping the reason: the answer stands.
  }
  g_clear_error(&error);
  if (file != nullptr) g_object_unref(file);
  return moved;
}

ElevatedCommand admin_console(const std::string& command, bool keep_open,
                              const std::string& closing_line) {
  (void)keep_open;
  // One step per line: the closing line comes even when the command fails
  // or ends in a comment.
  std::string script =
      command + "\necho\n" + join_params({"printf", "%s\\n", closing_line});
  return {"/bin/sh", join_params({"-c", script})};
}

}  // namespace platform
