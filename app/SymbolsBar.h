// The symbol browser pane: the parts of the active design. Until its list
// is built the pane stays empty; the calls made on it are taken and do
// nothing.
#pragma once

#include "app/PaneBar.h"

class CPardoDoc;
class CSymbolPart;

class CSymbolsBar : public CPaneBar {
 public:
  // null empties it.
  void Fill(CPardoDoc* document) { m_pDocument = document; }
  CPardoDoc* GetDocument() const { return m_pDocument; }
  void AddPart(CSymbolPart* part) {}
  void RemovePart(CSymbolPart* part) {}
  void Clear() { m_pDocument = nullptr; }

 private:
  CPardoDoc* m_pDocument = nullptr;
};
