#include "platform/mfc/Heap.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void VlTuneHeapForLargeDesigns() {
#if defined(M_TOP_PAD)
  // Each growth of the heap's top takes this much beyond what is asked:
  // untouched, it costs nothing; touched, fewer and larger steps.
  constexpr int kTopPadBytes = 64 << 20;
  mallopt(M_TOP_PAD, kTopPadBytes);
#endif
}
