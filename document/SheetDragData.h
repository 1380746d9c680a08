// The drag data of a sheet, as the hierarchy pane offers it and the panes
// and views that accept a sheet read it: 9 bytes, offset 0 the value 1,
// offset 1 the source document's identity, offset 5 the sheet's symbol id
// (both little-endian). No address travels: the reader finds the sheet in
// the documents alive in this process, so data from another run, a closed
// document or a forged block names nothing.
#pragma once

#include <vector>

#include "platform/mfc/AfxTypes.h"

class CPardoDoc;
class CSheet;

// The registered format's name.
constexpr const char* kSheetDragFormat = "Vorlant sheet Drag format";
// Offered beside it by other drags; its content is never used.
constexpr const char* kPlainDragFormat = "Vorlant Drag format";
constexpr size_t kSheetDragSize = 9;

// Empty for a sheet without document.
std::vector<BYTE> EncodeSheetDrag(const CSheet* sheet);
// The sheet the block names, or null: a short block, a wrong lead byte, an
// identity no live document has, or no sheet of that symbol id.
CSheet* DecodeSheetDrag(const BYTE* data, size_t size);
inline CSheet* DecodeSheetDrag(const std::vector<BYTE>& data) {
  return DecodeSheetDrag(data.data(), data.size());
}

// The process-wide list of live documents: every document joins when it is
// made and leaves when it goes.
void JoinLiveDocuments(CPardoDoc* document);
void LeaveLiveDocuments(CPardoDoc* document);
