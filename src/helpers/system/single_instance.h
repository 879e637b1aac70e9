// One copy of a background job at a time. Windows: the mutex
// "Global\VLM_<name>", seen by every signed-in user; elsewhere a lock on
// "VLM_<name>" in the user's runtime folder. See platform/instance.h.
//
// Any thread. Never throws.
#ifndef QV_HELPERS_SYSTEM_SINGLE_INSTANCE_H_
#define QV_HELPERS_SYSTEM_SINGLE_INSTANCE_H_

#include <string>

namespace helpers {

// Takes the job's lock for the life of the process. False only when
// another process, or an earlier call in this process, holds it; a lock
// that cannot be had for any other reason answers true.
bool single_instance(const std::string& name);

}  // namespace helpers

#endif  // QV_HELPERS_SYSTEM_SINGLE_INSTANCE_H_
