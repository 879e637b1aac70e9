#include "helpers/system/single_instance.h"

#include "platform/instance.h"

namespace helpers {

bool single_instance(const std::string& name) {
  return platform::hold_job_lock(name);
}

}  // namespace helpers
