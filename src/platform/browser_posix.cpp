#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/browser.h"
#include "platform/search_path.h"
#include "platform/spawn_posix.h"

namespace platform {

void open_in_browser(const std::string& url) {
  std::string program = find_in_path("xdg-open");
  if (program.empty()) {
    throw std::system_error(ENOENT, std::generic_category(), "xdg-open");
  }
  posix::SpawnOptions options;
  options.group = posix::SpawnOptions::Group::own_session;
  posix::reap_later(posix::spawn(program, {program, url}, options));
}

}  // namespace platform
