// Event bindings of windows and of binding tags (classes), each a
// registered command that goes with its window or its removal.
#include <algorithm>
#include <string>
#include <string_view>

#include "toolkit/widget.h"

namespace tk {

void Widget::bind(const std::string& sequence, EventHandler handler,
                  bool add) const {
  std::string cmd = register_event_command(std::move(handler));
  rec_->commands.push_back(cmd);
  std::string script = bind_script(cmd, sequence);
  try {
    tk::call({"bind", path(), sequence, add ? "+" + script : script});
  } catch (...) {
    delete_command(cmd);
    rec_->commands.pop_back();
    throw;
  }
  auto& bound = rec_->bindings[sequence];
  if (!add) {
    // The replaced scripts can never run again: release their commands.
    for (const std::string& old : bound) {
      delete_command(old);
      std::erase(rec_->commands, old);
    }
    bound.clear();
  }
  bound.push_back(cmd);
}

ClassBinding bind_class(const std::string& tag, const std::string& sequence,
                        EventHandler handler, bool add) {
  Widget r = root();
  std::string cmd = register_event_command(std::move(handler));
  r.record()->commands.push_back(cmd);
  std::string script = bind_script(cmd, sequence);
  tk::call({"bind", tag, sequence, add ? "+" + script : script});
  return {tag, sequence, cmd};
}

void unbind_class(const ClassBinding& b) {
  if (!has_interp()) return;
  // Tk joins added scripts with line breaks; ours is one line. Only that
  // line and one line break beside it go: other code's scripts stay byte
  // for byte, blank lines included.
  const std::string ours = bind_script(b.command, b.sequence);
  const std::string bound = tk::call({"bind", b.tag, b.sequence});
  std::string kept;
  bool found = false;
  for (std::size_t start = 0; start <= bound.size();) {
    std::size_t end = std::min(bound.find('\n', start), bound.size());
    if (std::string_view(bound).substr(start, end - start) == ours) {
      found = true;
      // The break before our line, or after it when it comes first.
      kept = start > 0 ? bound.substr(0, start - 1) + bound.substr(end)
                       : bound.substr(std::min(end + 1, bound.size()));
      break;
    }
    start = end + 1;
  }
  if (!found) return;
  tk::call({"bind", b.tag, b.sequence, kept});
  delete_command(b.command);
  if (auto r = widget_for_path("."))
    std::erase(r->record()->commands, b.command);
}

}  // namespace tk
