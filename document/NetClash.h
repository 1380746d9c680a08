// The clash step that ends every round of the document's net update.
#pragma once

#include "platform/mfc/AfxTypes.h"

class CPardoDoc;

// Every later net sharing a label name with an earlier one that has points
// gets new label texts and is marked dirty, and nets without points are
// marked, in the order and number of times of comparing every pair of nets
// in the document's list (earlier net first). Answers whether labels were
// renamed. Reads the net registry; a comparison run (the sheets' indexes
// bypassed) walks every net.
BOOL RenameClashingNets(CPardoDoc& document);
