#include "platform/desktop.h"

namespace platform {

const char* window_icon_file() { return "app.png"; }

bool pixels_follow_dpi() { return false; }

bool window_icon_is_ico() { return false; }

std::vector<std::string> command_line(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::vector<ScreenRect> monitor_rects() { return {}; }

}  // namespace platform
