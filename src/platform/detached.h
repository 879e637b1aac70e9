// Starting a program that outlives us, for the POSIX side. Implemented in
// opener_posix.cpp.
#ifndef QV_PLATFORM_DETACHED_H_
#define QV_PLATFORM_DETACHED_H_

#include <string>
#include <vector>

namespace platform {

// Runs args[0] (a path) with `args` as its argument list in a session of
// its own, adopted by init, and does not wait for it. None of our
// descriptors reach it. True when execve succeeded. Never throws.
bool spawn_detached(const std::vector<std::string>& args) noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_DETACHED_H_
