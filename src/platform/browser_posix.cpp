#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/browser.h"
#include "platform/search_path.h"

extern char** environ;

namespace platform {
void open_in_browser(const std::string& url) {
  // Everything the children need is made before fork: between fork and
  // exec a child of a threaded process may only make async-signal-safe
  // calls.
  std::string program = find_in_path("xdg-open");
  if (program.empty()) {
    throw std::system_error(ENOENT, std::generic_category(), "xdg-open");
  }
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()),
                             nullptr};
  pid_t child = fork();
  if (child < 0) {
    throw std::system_error(errno, std::generic_category(), "fork");
  }
  if (child == 0) {
    // The grandchild runs xdg-open; the child ends at once, so the
    // grandchild belongs to init, which reaps it, and no zombie stays.
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execve(argv[0], argv.data(), environ);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::system_error(EAGAIN, std::generic_category(), "fork");
  }
}

}  // namespace platform
