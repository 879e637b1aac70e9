#include "helpers/log/app_dir.h"

#include "platform/platform.h"

namespace helpers {

std::filesystem::path app_dir() {
  std::filesystem::path dir = platform::app_folder(APP_DIR_NAME);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace helpers
