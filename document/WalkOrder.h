// Where a connection point stands in a walk of every sheet's point list:
// the sheet's place in the document, then the point's order in the sheet's
// list. The net update's steps sort the points they take from the change
// log by it, so that they meet them as a walk of everything would.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "document/PardoDoc.h"
#include "sheet/Connection.h"
#include "sheet/Sheet.h"

class CWalkOrder {
 public:
  struct Place {
    int sheet;
    std::uint64_t order;
    bool operator<(const Place& other) const {
      return sheet != other.sheet ? sheet < other.sheet : order < other.order;
    }
  };

  // Whether every sheet of the document reports its points' changes to it;
  // if one does not, a step must walk everything.
  static bool SheetsReportTo(const CPardoDoc& document) {
    for (int s = 0; s < document.GetSheetCount(); ++s)
      if (document.GetSheet(s)->GetDocument() != &document) return false;
    return true;
  }

  explicit CWalkOrder(const CPardoDoc& document) {
    for (int s = 0; s < document.GetSheetCount(); ++s) m_sheets.emplace(document.GetSheet(s), s);
  }

  // Nothing for a point that no sheet of the document lists.
  std::optional<Place> PlaceOf(const CConnection* point) const {
    CSheet* sheet = point->GetSheet();
    const auto at = sheet != nullptr ? m_sheets.find(sheet) : m_sheets.end();
    if (at == m_sheets.end()) return std::nullopt;
    const std::uint64_t order = sheet->GetPointOrder(point);
    if (order == 0) return std::nullopt;
    return Place{at->second, order};
  }

 private:
  std::unordered_map<const CSheet*, int> m_sheets;
};
