#include "standalone/run.h"
#include "tools_daily/quick_launcher.h"

int main(int argc, char** argv) {
  return standalone::run<tools_daily::QuickLauncher>(argc, argv);
}
