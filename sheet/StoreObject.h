// A sheet's selection store: a self-contained copy of a selection (its
// objects with the shapes, symbols, nets and points they need), the floating
// selection being placed, and the clipboard exchange. Only the interface the
// sheet forwards to is declared here; the bodies are placeholders that do
// nothing until the store itself is built.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "sheet/Connection.h"

class CPardoDoc;
class CSchemaPart;
class CShape;
class CSheet;
class CSymbolPart;
class CVlText;
class CWnd;

class CStoreObject : public CObject {
 public:
  CStoreObject() = default;
  ~CStoreObject() override = default;
  CStoreObject(const CStoreObject&) = delete;
  CStoreObject& operator=(const CStoreObject&) = delete;

  // Copies the objects and texts; keepCopies asks for live copies that a
  // later paste may use as they are.
  virtual void CopySelection(CObArray* objects, CObArray* texts, CPardoDoc* document, CSheet* sheet,
                             BOOL keepCopies) {
    (void)objects, (void)texts, (void)document, (void)sheet, (void)keepCopies;
  }
  virtual void Clear() {}
  // Puts the stored selection onto the sheet as the floating selection;
  // nonzero when there was something to paste.
  virtual int Paste(CSheet* sheet, BOOL useLiveCopies) {
    (void)sheet, (void)useLiveCopies;
    return 0;
  }
  // The object is gone from its sheet: the store must not refer to it.
  virtual void Forget(CSchemaPart* object) { (void)object; }
  // Null window: no picture.
  virtual BOOL CopyToClipboard(CWnd* window) {
    (void)window;
    return FALSE;
  }
  virtual BOOL PasteFromClipboard() { return FALSE; }
  virtual CSymbolPart* NewPart(CShape* shape, int gateIndex, CPardoDoc* document, CSheet* sheet) {
    (void)shape, (void)gateIndex, (void)document, (void)sheet;
    return nullptr;
  }
  virtual CVlText* AddAttributeCopy(const CVlText* attribute, CSheet* sheet) {
    (void)attribute, (void)sheet;
    return nullptr;
  }
  virtual CSheet* NewSubSheet(const CSize& size, const CString& name, CSheet* sheet) {
    (void)size, (void)name, (void)sheet;
    return nullptr;
  }
  virtual void AddPart(CSymbolPart* part, CPardoDoc* document, CSheet* sheet) {
    (void)part, (void)document, (void)sheet;
  }

  // Drops the floating selection onto the sheet, moved from `before` to
  // `after` and turned by `orientation`.
  virtual void Place(CSheet* sheet, const CPoint& before, const CPoint& after, int orientation,
                     BOOL rebuild, BOOL check) {
    (void)sheet, (void)before, (void)after, (void)orientation, (void)rebuild, (void)check;
  }

  // The objects being placed (pasted, dropped or moved); empty otherwise.
  const CObArray& GetFloatingSelection() const { return m_floating; }
  CObArray& GetFloatingSelection() { return m_floating; }
  // The points that travel with the floating selection (not owned).
  const CObArray& GetSheetConnections() const { return m_sheetPoints; }
  CObArray& GetSheetConnections() { return m_sheetPoints; }
  BOOL IsLive() const { return m_nLive != 0; }
  CPardoDoc* GetDocument() const { return m_pDocument; }
  CSheet* GetTargetSheet() const { return m_pTargetSheet; }

  // Every occurrence of the point leaves the sheet-level points.
  virtual void ForgetConnection(CConnection* point) {
    for (INT_PTR i = m_sheetPoints.GetSize(); i-- > 0;)
      if (m_sheetPoints.GetAt(i) == point) m_sheetPoints.RemoveAt(i);
  }
  // TRUE for an object of the floating selection, a part pin of a floating
  // part, or an object held by the store of a floating sheet.
  virtual BOOL Contains(const CObject* object) const {
    (void)object;
    return FALSE;
  }

 protected:
  CPardoDoc* m_pDocument = nullptr;
  CSheet* m_pTargetSheet = nullptr;
  int m_nLive = 0;
  CObArray m_floating;     // not owned
  CObArray m_sheetPoints;  // CConnection*, not owned
};
