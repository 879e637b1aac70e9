#include "standalone/run.h"
#include "tools_daily/sticky_notes.h"

int main(int argc, char** argv) {
  return standalone::run<tools_daily::StickyNotes>(argc, argv);
}
