#include "standalone/run.h"
#include "tools_daily/pomodoro.h"

int main(int argc, char** argv) {
  return standalone::run<tools_daily::Pomodoro>(argc, argv);
}
