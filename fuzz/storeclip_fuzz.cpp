// Untrusted bytes offered on the clipboard as a stored selection, then
// pasted into a fresh design. Reading is refused or succeeds, pasting
// gives the floating selection or nothing; never a crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/PardoDoc.h"
#include "fuzz/FuzzShell.h"
#include "platform/ui/Clipboard.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzShell().ClearBoxes();
  CMemoryClipboard clipboard;
  CClipboardService* previous = SetClipboardService(&clipboard);
  const CLIPFORMAT format = CClipboardService::RegisterFormat(CStoreObject::kClipboardFormat);
  clipboard.SetData({{format, std::vector<BYTE>(data, data + size)}});
  {
    CPardoDoc doc;
    doc.StartNewDesign();
    CSheet* sheet = doc.GetSheet(0);
    if (sheet->PasteFromClipboard()) sheet->StorePaste(FALSE);
    sheet->ClearStore();
  }
  FuzzShell().SetActiveDocument(nullptr);
  SetClipboardService(previous);
  return 0;
}
