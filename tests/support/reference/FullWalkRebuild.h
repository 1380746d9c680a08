// The rebuild after loading as it ran before the sheets kept position
// indexes and the net update kept work lists: the sheets scan their whole
// lists for points and lines, and the check walks every net and point.
// Kept as the reference that CPardoDoc::RebuildAllNets must match exactly.
#pragma once

#include "document/PardoDoc.h"
#include "sheet/SheetIndex.h"
#include "tests/support/reference/FullWalkNetUpdate.h"

namespace netperf_test {

inline void FullWalkRebuildAllNets(CPardoDoc& doc) {
  struct Bypass {
    Bypass() { CSheetIndex::SetBypassed(true); }
    ~Bypass() { CSheetIndex::SetBypassed(false); }
  };
  {
    Bypass scans;
    doc.RepairAllConnections();
    doc.MergeConnectionsIntoNets(nullptr);
  }
  FullWalkCheckAllNets(doc);
}

}  // namespace netperf_test
