#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void give_back_free_heap() noexcept {
#if defined(__GLIBC__)
  // glibc keeps freed chunks in its arenas and returns only the top of
  // the main heap by itself; this returns the free pages of them all.
  malloc_trim(0);
#endif
}

}  // namespace platform
