// The suite's own folder under the app data base, which holds the data
// folder and the failure log. Any thread; keeps no state.
#ifndef QV_HELPERS_LOG_APP_DIR_H_
#define QV_HELPERS_LOG_APP_DIR_H_

#include <filesystem>
#include <string_view>

namespace helpers {

// Name of the suite's folder under the app data base.
inline constexpr std::string_view APP_DIR_NAME = "Velmora";

// <app data base>/Velmora, created with its parents when missing.
// Throws std::filesystem::filesystem_error when it cannot be created.
std::filesystem::path app_dir();

}  // namespace helpers

#endif  // QV_HELPERS_LOG_APP_DIR_H_
