#include <cstdlib>
#include <string>

#include "support/screen.h"

namespace qvtest {

bool can_save_screen() {
  return std::system("command -v import >/dev/null 2>&1") == 0;
}

bool save_screen(const std::filesystem::path& png) {
  if (!can_save_screen()) return false;
  // The path is the test's own artefacts folder, quoted for the shell.
  std::string cmd = "import -window root '" + png.string() + "'";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace qvtest
