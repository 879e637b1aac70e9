#include "tools_daily/converter.h"

#include "standalone/run.h"

int main(int argc, char** argv) {
  return standalone::run<tools_daily::Converter>(argc, argv);
}
