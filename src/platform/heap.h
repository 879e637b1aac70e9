// Giving the process's free heap back to the system after a peak (a large
// data file read and its list filled), so that memory the program no
// longer uses does not stay counted as its own.
//
// Any thread. Never throws; does nothing where the allocator keeps no
// memory to give back.
#ifndef QV_PLATFORM_HEAP_H_
#define QV_PLATFORM_HEAP_H_

namespace platform {

void give_back_free_heap() noexcept;

}  // namespace platform

#endif  // QV_PLATFORM_HEAP_H_
