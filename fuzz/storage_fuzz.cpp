// Opens arbitrary bytes as a compound file and walks everything in it:
// entries, class ids, stream contents, sub-storages. Damage must surface as
// a framework exception, never as a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "platform/mfc/Exceptions.h"
#include "platform/storage/ReadStorage.h"

// The leak suppressed for libgsf's compound-file open is only recognised
// with a full stack: libgsf and glib keep no frame pointers.
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

namespace {

void Walk(const CReadStorage& storage, int depth) {
  (void)storage.GetClassId();
  if (depth > 16) return;
  for (const CStorageEntry& e : storage.GetEntries()) {
    try {
      if (e.isStorage) {
        Walk(*storage.OpenStorage(e.name), depth + 1);
      } else {
        std::unique_ptr<CStorageStream> s = storage.OpenStream(e.name);
        BYTE buf[512];
        while (s->Read(buf, sizeof buf) == sizeof buf) {
        }
      }
    } catch (const CException&) {
      // One damaged part; go on with its siblings.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Walk(*CReadStorage::OpenMemory(data, size, "fuzz"), 0);
  } catch (const CException&) {
  }
  return 0;
}
