// Reads arbitrary bytes as a symbol library and as one symbol record.
// Damage must end in FALSE or a framework exception, never in a crash or a
// sanitizer report. The first byte chooses: even, a whole library file
// (listed, then every listed symbol loaded); odd, the rest as the archive
// of one symbol.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/vllib/VlLibDll.h"

namespace {

void AsLibrary(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("vllib_fuzz", 0);
  if (fd < 0) return;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  const CString path(("/proc/self/fd/" + std::to_string(fd)).c_str());
  CLibElementArray elements;
  if (VlLibDll_ListLibrary(path, elements)) {
    for (int i = 0; i < elements.GetCount() && i < 64; ++i) {
      CLibSymbol symbol;
      VlLibDll_GetSymbol(path, elements.GetAt(i)->GetSymbolName(), symbol, 1);
    }
  }
  ::close(fd);
}

void AsRecord(const uint8_t* data, size_t size) {
  try {
    CMemFile file(data, UINT(size));
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> symbol(ar.ReadObject(RUNTIME_CLASS(CLibSymbol)));
  } catch (const CException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0)
    AsLibrary(data + 1, size - 1);
  else
    AsRecord(data + 1, size - 1);
  return 0;
}
