// What settings.h's module and its tests use beyond its public
// contract; nothing else includes this.
#ifndef QV_SETTINGS_SETTINGS_INTERNAL_H_
#define QV_SETTINGS_SETTINGS_INTERNAL_H_

#include <filesystem>
#include <string>

#include "settings/settings.h"

namespace settings {

// `value` when it is an https address, else `fallback`; trailing slashes
// are dropped.
std::string _https_or(const std::string& value, const std::string& fallback);

}  // namespace settings

#endif  // QV_SETTINGS_SETTINGS_INTERNAL_H_
