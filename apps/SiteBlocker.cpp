#include "standalone/run.h"
#include "tools_daily/site_blocker.h"

int main(int argc, char** argv) {
  return standalone::run<tools_daily::SiteBlocker>(argc, argv);
}
