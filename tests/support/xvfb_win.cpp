#include "support/xvfb.h"

namespace qvtest {

std::optional<XvfbServer> start_xvfb(const std::string&, bool) {
  return std::nullopt;
}

void stop_xvfb(const XvfbServer&) {}

}  // namespace qvtest
