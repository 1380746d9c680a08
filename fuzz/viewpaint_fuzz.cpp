// Untrusted bytes read as a design, then every sheet painted through the
// editing view at the smallest, the plain and the largest zoom, scrolled
// to both ends of the coordinate range, and hit-tested and box-selected
// there: nothing overflows, hangs or leaks.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "fuzz/FuzzShell.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

namespace {
constexpr unsigned char kCompoundSignature[] = {0xD0, 0xCF, 0x11, 0xE0};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzShell().ClearBoxes();
  CPardoDoc doc;
  try {
    if (size >= sizeof kCompoundSignature &&
        std::memcmp(data, kCompoundSignature, sizeof kCompoundSignature) == 0) {
      ReadDesignMemory(doc, data, size);
    } else {
      CMemFile contents(data, static_cast<UINT>(size));
      ReadDesignContents(doc, contents);
    }
  } catch (const CException&) {
  }
  CMemoryDC dc(160, 120);
  for (int s = 0; s < doc.GetSheetCount() && s < 4; ++s) {
    CSheet* sheet = doc.GetSheet(s);
    CPardoView view;
    view.m_pDoc = &doc;
    view.SetSheet(sheet);
    const int zooms[] = {6, 100, 1500};
    const CPoint origins[] = {sheet->GetScrollOrigin(), CPoint(INT_MIN, INT_MAX),
                              CPoint(INT_MAX, INT_MIN), CPoint(-32768, 32767)};
    for (int zoom : zooms) {
      for (const CPoint& origin : origins) {
        sheet->SetZoom(zoom);
        sheet->SetScrollOrigin(origin);
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
        CSchemaPart* hit = nullptr;
        view.HitTestObject(origin.x, origin.y, hit);
      }
    }
    view.SelectInRect(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2, 0);
    view.DeselectAllObjects();
    view.DeselectAllTexts();
    view.SetSheet(nullptr);
  }
  return 0;
}
