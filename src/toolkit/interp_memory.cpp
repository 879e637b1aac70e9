// What Tcl's allocator has out for this thread, for the tests' leak checks.
#include <tcl.h>

#include <cstdio>
#include <string_view>

#include "toolkit/interp_internal.h"

namespace tk::detail {

using namespace internal;

long long tcl_bytes_in_use() {
  Tcl_Interp* ip = interp();
  // Tcl_GetMemoryInfo panics unless Tcl uses its threaded allocator, which
  // threaded Unix builds always do; elsewhere no counts are claimed.
  const char* platform =
      Tcl_GetVar2(ip, "tcl_platform", "platform", TCL_GLOBAL_ONLY);
  const char* threaded =
      Tcl_GetVar2(ip, "tcl_platform", "threaded", TCL_GLOBAL_ONLY);
  if (platform == nullptr || std::string_view(platform) != "unix" ||
      threaded == nullptr || std::string_view(threaded) != "1") {
    return -1;
  }
  Tcl_DString ds;
  Tcl_DStringInit(&ds);
  Tcl_GetMemoryInfo(&ds);
  ObjRef info(Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds)));
  Tcl_DStringFree(&ds);
  // {thread<id> {size free removes inserts assigned locks waits}…} …: the
  // fifth field of each of this thread's buckets is what it has out.
  char mine[64];
  std::snprintf(mine, sizeof mine, "thread%p",
                static_cast<void*>(Tcl_GetCurrentThread()));
  int n = 0;
  Tcl_Obj** caches = nullptr;
  if (Tcl_ListObjGetElements(nullptr, info.get(), &n, &caches) != TCL_OK) {
    return -1;
  }
  long long total = -1;
  for (int i = 0; i < n; ++i) {
    int m = 0;
    Tcl_Obj** buckets = nullptr;
    if (Tcl_ListObjGetElements(nullptr, caches[i], &m, &buckets) != TCL_OK ||
        m < 1 || text_of(buckets[0]) != mine) {
      continue;
    }
    total = 0;
    for (int b = 1; b < m; ++b) {
      int k = 0;
      Tcl_Obj** fields = nullptr;
      Tcl_WideInt assigned = 0;
      if (Tcl_ListObjGetElements(nullptr, buckets[b], &k, &fields) == TCL_OK &&
          k >= 5 &&
          Tcl_GetWideIntFromObj(nullptr, fields[4], &assigned) == TCL_OK) {
        total += assigned;
      }
    }
    break;
  }
  return total;
}

}  // namespace tk::detail
