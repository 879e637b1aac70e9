// PATH lookup for the POSIX side, which starts helper programs (xdg-open,
// gio, sound players) by full path (spawn_posix.h) rather than through a
// shell.
#ifndef QV_PLATFORM_SEARCH_PATH_H_
#define QV_PLATFORM_SEARCH_PATH_H_

#include <string>

namespace platform {

// The full path of the executable `program` along PATH (a default PATH
// when it is unset), or empty when there is none. Never throws.
std::string find_in_path(const std::string& program);

}  // namespace platform

#endif  // QV_PLATFORM_SEARCH_PATH_H_
