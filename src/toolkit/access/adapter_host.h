// The screen-reader adapter's host: starts the system's adapter
// (platform/access.h) over the toolkit's accessibility tree, hands it the
// tree's events and calls its pump from Tk's event loop.
//
// Whether a reader listens is the caller's question (asking may block;
// see platform::screen_reader_listening): the program asks off the main
// thread at start and calls start_adapter() when the answer is yes.
//
// Main thread only. Failures come back as values; nothing here throws.
#ifndef QV_TOOLKIT_ACCESS_ADAPTER_HOST_H_
#define QV_TOOLKIT_ACCESS_ADAPTER_HOST_H_

#include <string>

#include "platform/result.h"

namespace tk::access {

// Starts the adapter for the present interpreter, once; `program_name`
// is what the reader announces. Gives the platform's failure when no
// adapter can run; a second call while one runs does nothing.
platform::Result<void> start_adapter(const std::string& program_name);
// Stops it (the tree's listener goes, the reader sees the program leave).
void stop_adapter();
bool adapter_running();
// Serves what the reader has asked for now rather than at the pump
// timer's next turn: for benchmarks and tests that time an answer.
void pump_adapter();

}  // namespace tk::access

#endif  // QV_TOOLKIT_ACCESS_ADAPTER_HOST_H_
