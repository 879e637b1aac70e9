// Screen-reader support for a program's window: the system is asked off
// the main thread whether a reader listens (the bus may be slow), and the
// accessibility adapter starts only on a yes, so a program without a
// reader loads and runs nothing of it.
//
// Main thread only; returns at once. A failure to start the adapter goes
// to the failure log as one line.
#ifndef QV_STANDALONE_SCREEN_READERS_H_
#define QV_STANDALONE_SCREEN_READERS_H_

#include <string>

#include "toolkit/widget.h"

namespace standalone {

void serve_screen_readers(const tk::Widget& root, std::string program_name);

}  // namespace standalone

#endif  // QV_STANDALONE_SCREEN_READERS_H_
