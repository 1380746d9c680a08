// The document's part of printing: the page list of a job.
#include "document/PardoDoc.h"
#include "document/PrintPage.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"
#include "sheet/Sheet.h"

void CPardoDoc::BuildPrintPages(CDC* dc, CPrintInfo* info, CPrintPageList& pages, CSheet* sheet) {
  pages.clear();
  auto addSheet = [&](CSheet* each) {
    if (each == nullptr) return;
    each->PreparePrintDC(dc, info);
    int across = 1, down = 1;
    each->GetPrintPageCount(dc, across, down);
    // The counts come from the paper and the scale; the product of two
    // counts of a huge job must not wrap.
    const long long tiles = static_cast<long long>(across) * down;
    for (long long i = 0; i < tiles; ++i)
      pages.push_back(std::make_unique<CPrintPage>(each, static_cast<int>(i)));
  };
  if (sheet != nullptr) {
    addSheet(sheet);
    return;
  }
  for (const auto& each : m_sheets) addSheet(each.get());
}
