/*
 * Turns a sheet into a small block of bytes and such a block back into a sheet. Decoding looks
 * only through the documents that have joined the process-wide list, compares identities, then
 * searches the matching document's sheets for the symbol id. The list holds plain pointers it does
 * not own, so a document must leave it before it is freed, or a later decode would read freed
 * memory.
 */
#include "document/SheetDragData.h"

#include <algorithm>

#include "document/PardoDoc.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"

namespace {

std::vector<CPardoDoc*>& LiveDocuments() {
  static std::vector<CPardoDoc*> documents;
  return documents;
}

// Lowest byte first: 0x12345678 at offset 1 puts 0x78 in out[1] and 0x12 in out[4].
void PutDword(std::vector<BYTE>& out, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

DWORD GetDword(const BYTE* data, size_t at) {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | data[at + static_cast<size_t>(i)];
  return value;
}

}  // namespace

std::vector<BYTE> EncodeSheetDrag(const CSheet* sheet) {
  if (sheet == nullptr || sheet->GetDocument() == nullptr) return {};
  std::vector<BYTE> out(kSheetDragSize, 0);
  out[0] = 1;
  PutDword(out, 1, CStoreObject::GetDocumentIdentity(sheet->GetDocument()));
  PutDword(out, 5, static_cast<DWORD>(sheet->GetSymbolId()));
  return out;
}

CSheet* DecodeSheetDrag(const BYTE* data, size_t size) {
  if (data == nullptr || size < kSheetDragSize || data[0] != 1) return nullptr;
  const DWORD identity = GetDword(data, 1);
  const int symbolId = static_cast<int>(GetDword(data, 5));
  for (CPardoDoc* document : LiveDocuments()) {
    if (document->m_bDestroying || CStoreObject::GetDocumentIdentity(document) != identity) continue;
    for (int i = 0; i < document->GetSheetCount(); ++i) {
      CSheet* sheet = document->GetSheet(i);
      if (sheet != nullptr && sheet->GetSymbolId() == symbolId) return sheet;
    }
    // The first live document with this identity settles the search; later ones are not tried.
    return nullptr;
  }
  return nullptr;
}

void JoinLiveDocuments(CPardoDoc* document) {
  auto& documents = LiveDocuments();
  if (std::find(documents.begin(), documents.end(), document) == documents.end())
    documents.push_back(document);
}

void LeaveLiveDocuments(CPardoDoc* document) {
  auto& documents = LiveDocuments();
  documents.erase(std::remove(documents.begin(), documents.end(), document), documents.end());
}
