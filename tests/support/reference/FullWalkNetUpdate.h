// The net update as it was before the work lists and indexes: every step
// walks every net and every point of every sheet, and the clash step
// compares every pair of nets. Kept here as the reference the document's
// own update must match exactly.
#pragma once

#include "document/PardoDoc.h"

namespace netperf_test {

// Runs on the document's own nets, points and dirty list; the document's
// SplitNet is not used, so nothing of the new code takes part.
BOOL FullWalkUpdateNets(CPardoDoc& doc, BOOL ask);
// CheckAllNets with the full-walk update.
BOOL FullWalkCheckAllNets(CPardoDoc& doc);

}  // namespace netperf_test
