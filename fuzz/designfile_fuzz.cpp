// Untrusted bytes read as a design: a whole compound file when they begin
// with the compound-file signature, else a bare "Contents" stream. Reading
// ends normally or in a framework exception, never a crash or a leak; the
// document is usable either way, and a design that was read saves and
// reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "fuzz/FuzzShell.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"

// A compound file goes through libgsf, whose open keeps part of a damaged
// directory; the suppression names its frame, which only the slow unwinder
// sees (as in the storage target).
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

namespace {

constexpr unsigned char kCompoundSignature[] = {0xD0, 0xCF, 0x11, 0xE0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzShell().ClearBoxes();
  CPardoDoc doc;
  bool read = false;
  try {
    if (size >= sizeof kCompoundSignature &&
        std::memcmp(data, kCompoundSignature, sizeof kCompoundSignature) == 0) {
      ReadDesignMemory(doc, data, size);
    } else {
      CMemFile contents(data, static_cast<UINT>(size));
      ReadDesignContents(doc, contents);
    }
    read = true;
  } catch (const CException&) {
  }
  // Whatever happened, the document still has a design to save.
  CMemFile saved;
  WriteDesignContents(doc, saved);
  if (read) {
    CPardoDoc again;
    CMemFile copy(saved.Data().data(), static_cast<UINT>(saved.Data().size()));
    ReadDesignContents(again, copy);  // throws, and so fails, if unreadable
  }
  return 0;
}
