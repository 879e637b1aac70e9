// POSIX side of system.h: pkexec started through spawn_posix.h, and the
// POSIX shell's quoting of parameter strings.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fd_posix.h"
#include "platform/search_path.h"
#include "platform/spawn_posix.h"
#include "platform/system.h"

namespace platform {
namespace {

using posix::Fd;
using posix::make_pipe;
using posix::open_null;
using posix::Pipe;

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
    std::string pkexec = find_in_path("pkexec");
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
