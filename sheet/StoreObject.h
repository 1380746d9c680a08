// A sheet's selection store: a self-contained copy of a selection (its
// objects with the shapes, symbols, sub-sheets, nets and points they need),
// archived into a memory file that is also the clipboard's "Vorlant for
// windows" data, and the floating selection being placed.
//
// Ownership. The store owns its copies: shape, symbol, net, sub-sheet,
// wire, bus, text and remark copies are deleted by Clear; part copies sit in
// the part slots of their symbol or sub-sheet copies and go with them; a
// point copy is held by the copies on it and ends with the last of them
// (the store keeps a hold on each, so that a point copy no copy took ends
// too). The working lists own nothing. After a rebuild the floating
// selection holds objects that nobody owns until the sheet's placement puts
// them down; a store cleared before that hands rebuilt sub-sheets, wires,
// buses, texts and remarks that no sheet took back to the heap.
//
// Clipboard data may come from any process: it is read with the hardened
// archive into a scratch store first, and the memory file takes it only
// when it reads as a whole store.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "sheet/Connection.h"

class CArchive;
class CNet;
class CPardoDoc;
class CSchemaPart;
class CShape;
class CSheet;
class CSymbol;
class CSymbolPart;
class CVlText;
class CWnd;

// Draws the selection of the view that shows a sheet as a PNG picture for
// the clipboard. The editing view installs one; without it a copy carries
// no picture.
class CSelectionPictureSource {
 public:
  virtual ~CSelectionPictureSource();
  // FALSE when there is no picture to offer.
  virtual BOOL RenderSelectionPng(CWnd* window, std::vector<BYTE>& png) = 0;
};
// Answers the previous source; the caller keeps ownership. Null: none.
CSelectionPictureSource* SetSelectionPictureSource(CSelectionPictureSource* source);

class CStoreObject : public CObject {
 public:
  static constexpr UINT kSchema = 530;
  static constexpr const char* kClipboardFormat = "Vorlant for windows";

  CStoreObject();
  ~CStoreObject() override;
  CStoreObject(const CStoreObject&) = delete;
  CStoreObject& operator=(const CStoreObject&) = delete;

  // Fills the store from a selection of the document. Without keepCopies
  // the copies are archived into the memory file and the store emptied.
  virtual void CopySelection(CObArray* objects, CObArray* texts, CPardoDoc* document, CSheet* sheet,
                             BOOL keepCopies);
  // Empties copies and working lists; memory file, document, target sheet
  // and source document stay.
  virtual void Clear();
  void ClearWorkingLists();
  // Rebuilds the stored selection as the sheet's floating selection;
  // answers the live flag, 0 when the sheet has no document or nothing
  // could be read.
  virtual int Paste(CSheet* sheet, BOOL useLiveCopies);
  // Rebuilds into the document alone; the first rebuilt sub-sheet becomes
  // a root sheet of it. FALSE when nothing could be read.
  virtual BOOL PasteIntoDocument(CPardoDoc* document);
  // The object is gone from its sheet: every occurrence leaves the lists.
  virtual void Forget(CSchemaPart* object);
  // Null window: no picture.
  virtual BOOL CopyToClipboard(CWnd* window);
  // The clipboard's store data replaces the memory file once it reads as a
  // whole store; FALSE, memory file unchanged, otherwise.
  virtual BOOL PasteFromClipboard();
  virtual CSymbolPart* NewPart(CShape* shape, int gateIndex, CPardoDoc* document, CSheet* sheet);
  virtual CVlText* AddAttributeCopy(const CVlText* attribute, CSheet* sheet);
  virtual CSheet* NewSubSheet(const CSize& size, const CString& name, CSheet* sheet);
  virtual void AddPart(CSymbolPart* part, CPardoDoc* document, CSheet* sheet);

  // Drops the floating selection onto the sheet, moved from `before` to
  // `after` and turned by `orientation` (the sheet's PlaceStore; 0 when
  // nothing was placed).
  virtual int Place(CSheet* sheet, const CPoint& before, const CPoint& after, int orientation,
                    BOOL rebuild, BOOL check);

  // The stored selection, in the clipboard layout (no class tag).
  void Serialize(CArchive& ar) override;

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
  virtual void ForgetConnection(CConnection* point);
  // TRUE for an object of the floating selection, a part pin of a floating
  // part, or an object held by the store of a floating sheet.
  virtual BOOL Contains(const CObject* object) const;

  // --- Lookups ---
  CShape* FindShapeCopy(const CString& name) const;
  CSymbol* FindSymbolCopy(int id) const;
  CConnection* FindConnectionCopy(DWORD number) const;
  CConnection* FindRebuiltConnection(DWORD number) const;
  // The target document's shape for a stored symbol or sub-sheet.
  CShape* FindTargetShape(const CSymbol* symbol) const;
  static int GetGateIndex(const CSymbolPart* part);
  static int GetPartIndex(const CSymbolPart* part);

  // The shape-renaming rule: the shape takes candidate names until one is
  // free in the document or held by an equal shape; answers that name.
  static CString RenameShapeFor(CShape& shape, const CPardoDoc& document);
  // The 32-bit value that tells this process's documents apart; data of
  // another process carries another process part.
  static DWORD GetDocumentIdentity(const CPardoDoc* document);

  // --- State, for the view and for checks ---
  const std::vector<BYTE>& GetArchiveBytes() const { return m_file.Data(); }
  DWORD GetSourceDocument() const { return m_nSourceDocument; }
  BOOL IsSameDocument() const { return m_nSameDocument != 0; }
  const CObArray& GetShapeCopies() const { return m_shapeCopies; }
  const CObArray& GetSymbolCopies() const { return m_symbolCopies; }
  const CObArray& GetNetCopies() const { return m_netCopies; }
  const CObArray& GetSheetCopies() const { return m_sheetCopies; }
  const CObArray& GetPartCopies() const { return m_partCopies; }
  const CObArray& GetWireCopies() const { return m_wireCopies; }
  const CObArray& GetBusCopies() const { return m_busCopies; }
  const CObArray& GetTextCopies() const { return m_textCopies; }
  const CObArray& GetRemarkCopies() const { return m_remarkCopies; }
  const CObArray& GetPointCopies() const { return m_pointCopies; }
  const CDWordArray& GetSheetStoreNumbers() const { return m_sheetNumbers; }
  const CObArray& GetCollectedShapes() const { return m_collectedShapes; }
  const CObArray& GetCollectedSymbols() const { return m_collectedSymbols; }
  const CObArray& GetCollectedNets() const { return m_collectedNets; }
  const CObArray& GetCollectedSheets() const { return m_collectedSheets; }
  const CObArray& GetCollectedPoints() const { return m_collectedPoints; }

 protected:
  CPardoDoc* m_pDocument = nullptr;
  CSheet* m_pTargetSheet = nullptr;
  int m_nLive = 0;
  CObArray m_floating;     // not owned
  CObArray m_sheetPoints;  // CConnection*, not owned

 private:
  // --- Copying (StoreObject.cpp) ---
  void CollectPart(CSymbolPart* part);
  void CollectLineConnections(CSchemaPart* line);
  void CollectSheetContents(CSheet* sheet);
  void CollectConnection(CConnection* point);
  void CollectSheetConnections(CObArray* objects, CSheet* sheet);
  void NumberConnections();
  void CopyShapes();
  void CopySymbols();
  void CopyNets();
  void RecordSheetConnections();
  void CopySheets();
  void CopySheetObjects(const CSheet& source, CSheet& copy);
  void CopyObjects();
  CSymbolPart* CopyPart(const CSymbolPart& source, BOOL pointsByNumberOnly);
  CSchemaPart* CopyLine(const CSchemaPart& source);
  // A point copy that the store holds until it is cleared.
  CConnection* NewPointCopy(const CConnection& source);
  void WriteArchive();
  // Reads the memory file into this (empty) store; FALSE, store emptied,
  // when it does not read as a whole, consistent store. Detached reading
  // is for a trial of outside data: no design is current meanwhile.
  BOOL LoadArchive(BOOL detached = FALSE);
  BOOL CheckLoadedCopies() const;
  void TakeOverReadObjects();
  void TakeOverUnadopted(const std::vector<CObject*>& unadopted,
                         std::vector<std::unique_ptr<CObject>>& strays);
  void ReleasePointCopies();
  // Deletes what this store made that the target sheet did not take.
  void DiscardUnplaced();
  void AddCollectedPoint(CConnection* point);
  void DropCollectedPoint(INT_PTR index);

  // --- Rebuilding (StoreRebuild.cpp) ---
  // Rebuilds the copies into the document; the caller made it current.
  void RebuildAll(CSheet* targetSheet, BOOL withObjects);
  void RebuildConnections();
  void RebuildShapes();
  void RebuildNets();
  void RebuildParts(CSheet* targetSheet);
  CSheet* RebuildSheet(CSheet* parent, CSheet* stored);
  void RebuildPartOnSheet(CSheet* sheet, CSymbolPart* stored);
  void RebuildWires();
  void RebuildBuses();
  void RebuildLines(const CObArray& copies, BOOL bus);
  void RebuildTexts();
  void RebuildRemarks();
  void TidyConnections();
  void RebuildSheetConnections();
  // Steps 1 to 10 and 13 of a part's rebuild shared by the floating and
  // the on-sheet form; answers the new part, or null.
  CSymbolPart* RebuildOnePart(CSymbolPart* stored, CSheet* sheet, BOOL onSheet);
  CConnection* NewRebuiltPoint(const CConnection& like, CSheet* sheet, BOOL listed);

  CMemFile m_file;
  int m_nSameDocument = 0;
  DWORD m_nSourceDocument = 0;
  // What this store made for the floating selection and nobody owns until
  // the placement puts it on the target sheet.
  std::vector<CSchemaPart*> m_unplacedObjects;
  std::vector<CSheet*> m_unplacedSheets;
  // Parts of the document's symbols in the floating selection: unplaced,
  // they leave their points and become free gates again.
  std::vector<CSymbolPart*> m_unplacedParts;
  // The rebuilt points by store number, the first one of each number.
  std::unordered_map<DWORD, CConnection*> m_rebuiltByNumber;

  CObArray m_shapeCopies;
  CObArray m_symbolCopies;
  CObArray m_netCopies;
  CObArray m_sheetCopies;
  CObArray m_partCopies;  // owned by their symbol or sub-sheet copies
  CObArray m_wireCopies;
  CObArray m_busCopies;
  CObArray m_reserved;  // filled by no operation
  CObArray m_textCopies;
  CObArray m_remarkCopies;
  CDWordArray m_sheetNumbers;
  CObArray m_pointCopies;
  std::vector<CConnectionHold> m_pointHolds;
  CStringArray m_renameOld;
  CStringArray m_renameNew;
  // Which registered shape serves each shape copy: the names alone cannot
  // tell a renamed copy from another copy that carried that name.
  std::unordered_map<const CShape*, CShape*> m_targetShapes;

  CObArray m_collectedShapes;
  CObArray m_collectedSymbols;
  CObArray m_collectedNets;
  CObArray m_collectedSheets;
  CObArray m_collectedPoints;
};
