#include "platform/data_dir.h"

#include <system_error>

#include "platform/platform.h"

#ifndef QV_INSTALL_DATA_DIR
#define QV_INSTALL_DATA_DIR ""
#endif

namespace platform {

std::filesystem::path find_data_dir(const std::filesystem::path& marker) {
  std::error_code ec;
  std::filesystem::path exe_dir = executable_path().parent_path();
  if (!exe_dir.empty() && std::filesystem::exists(exe_dir / marker, ec)) {
    return exe_dir;
  }
  if (!exe_dir.empty()) {
    std::filesystem::path beside = exe_dir.parent_path() / "share" / "qorvane";
    if (std::filesystem::exists(beside / marker, ec)) return beside;
  }
  std::filesystem::path installed = QV_INSTALL_DATA_DIR;
  if (!installed.empty() && std::filesystem::exists(installed, ec)) {
    return installed;
  }
  return exe_dir;
}

}  // namespace platform
