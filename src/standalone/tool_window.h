// The tool window: the program's Tk root with the brand header, the
// footer and, between them, the content frame into which the tool builds
// its page. One per process.
//
// Main thread only. Nothing a tool's build throws is caught here.
#ifndef QV_STANDALONE_TOOL_WINDOW_H_
#define QV_STANDALONE_TOOL_WINDOW_H_

#include <memory>
#include <string>

#include "standalone/tool.h"
#include "toolkit/widget.h"

namespace standalone {

class ToolWindow {
 public:
  // Builds the whole window for `spec` and renders the tool's page. The
  // caller then runs the main loop.
  explicit ToolWindow(ToolSpec spec);

  // Destroys the content frame's children, makes a new tool instance and
  // builds its page. The window owns the instance.
  void render();

  const tk::Widget& root() const { return root_; }
  const tk::Widget& content() const { return content_; }
  const ToolSpec& spec() const { return spec_; }
  const std::string& pid() const { return spec_.pid; }
  // The current tool instance, as its class.
  template <class T>
  T& tool() {
    return *static_cast<T*>(tool_->get());
  }

 private:
  ToolSpec spec_;
  tk::Widget root_;
  tk::Widget content_;
  std::unique_ptr<ToolInstance> tool_;
};

}  // namespace standalone

#endif  // QV_STANDALONE_TOOL_WINDOW_H_
