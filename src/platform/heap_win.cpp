#include <windows.h>

#include "platform/heap.h"

namespace platform {

void give_back_free_heap() noexcept {
  // Decommits the free blocks at the end of the process heap.
  HeapCompact(GetProcessHeap(), 0);
}

}  // namespace platform
