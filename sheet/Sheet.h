// A sheet of the design: one drawing page. It holds every object placed on
// it in an undo store, lists the connection points of the page and keeps the
// view state (scroll origin, zoom). A sub-sheet is also a symbol whose single
// part, the sheet symbol part, is the block drawn in its parent sheet; the
// symbol's pins are the sheet's ports.
//
// Every edit of a sheet goes through AddObject, RemoveObject and
// ChangeObject, which hand the sheet's transaction handle to the store and
// keep what it returns: -2 opens a new undo step, -1 records nothing (a
// removed object is then deleted at once). Edits that must not show up in
// the history run inside a CSuspendRecording.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/Symbol.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "platform/qsgen/UndoStorArray.h"
#include "sheet/SheetIndex.h"

class CConnection;
class CBus;
class CConnectionList;
class CDC;
class CNetChangeLog;
class CPardoDoc;
class CPardoView;
class CPrintInfo;
class CQSStatusBar;
class CShape;
class CStoreObject;
class CStringArray;
class CSymbolPart;
class CVlLine;
class CWire;
class CNet;
class CRouteRequest;
class CAutoWire;
class CSheetIndex;
class CRouteGrid;

class CSheet : public CSymbol {
  DECLARE_SERIAL(CSheet)

 public:
  static constexpr UINT kSchema = 550;
  // Sheets stored before this carried extra values and were no symbols.
  static constexpr UINT kSchemaSymbolSheet = 535;
  static constexpr int kGrid = 25;
  static constexpr int kUndoDepth = 10;

  CSheet();
  // The sheet and its symbol from a sheet shape.
  CSheet(CShape* shape, CPardoDoc* document);
  ~CSheet() override;
  CSheet(const CSheet&) = delete;
  CSheet& operator=(const CSheet&) = delete;

  void Serialize(CArchive& ar) override;

  // --- Protocol overrides ---
  BYTE GetType() const override { return QS_TYPE_SHEET; }
  BYTE GetPopupMenu() const override { return QS_MENU_SHEET; }
  CString GetPropertiesCaption() const override;
  void SetParentSheet(CSheet* parent) override;
  int RemoveFromSheet(CSheet* parent, CNetNumberList* dirtyNets) override;
  void SwapContents(CSchemaPart* other, CSheet* parent) override;
  void AddToSheet(CSheet* parent, BOOL replaying) override;
  CSchemaPart* CreateUndoCopy() const override;
  BOOL HitTest(int, int) const override { return FALSE; }
  BOOL ObjectInRect(CRect) const override { return FALSE; }
  BOOL IsDifferent(const CSchemaPart* other) const override;
  BOOL IsInNetlist() const override { return FALSE; }
  BOOL ChangeShape(CShape* shape, CPardoDoc* document) override;
  CString GetDescription() const override;

  // --- Life ---
  // Empties the sheet: its block leaves the parent, points go to the
  // document, objects are removed (and deleted when nothing records).
  void ClearContents();
  // The copy held by a selection store: no document, no parent, no parts.
  using CSymbol::CopyFrom;
  void CopyFrom(const CSheet& other);
  void CopySheetData(const CSheet& other);

  // --- Frame ---
  // Places a frame of the rectangle's size centred near the origin on the
  // 25-unit grid; answers the previous frame.
  CVlRect SetFrameRect(const CVlRect& rect);
  const CVlRect& GetFrameRect() const { return m_frame; }

  // --- View state and settings ---
  int GetZoom() const { return m_nZoom; }
  void SetZoom(int zoom) { m_nZoom = zoom; }
  CPoint GetScrollOrigin() const { return CPoint(m_nScrollX, m_nScrollY); }
  void SetScrollOrigin(const CPoint& origin) { m_nScrollX = origin.x, m_nScrollY = origin.y; }
  int GetGrid() const { return m_nGrid; }
  int GetRefdesStart() const { return m_nRefdesStart; }
  void SetRefdesStart(int start) { m_nRefdesStart = start; }
  int GetTransactionHandle() const { return m_nTransaction; }
  void SetTransactionHandle(int handle) { m_nTransaction = handle; }

  // --- Hierarchy and document ---
  // Ownership: the document owns every sheet it lists, roots and placed
  // sub-sheets alike (CPardoDoc::AddSheet). A sub-sheet met by the
  // hierarchy walks of SetParentSheet and SetDocument that the document
  // does not list yet is handed to it there; a sheet whose block left its
  // parent is no longer listed and belongs to whoever holds the block.
  // The document the sheet belongs to; null while detached.
  CPardoDoc* GetDocument() const { return m_pDocument; }
  // Where the sheet's points report their changes: its document's log.
  CNetChangeLog* GetNetChangeLog() const;
  // Every step of the document's net update walks everything next time:
  // the sheet's points changed behind the log's back.
  void MarkNetsWhole() const;
  // Null for a root sheet.
  CSheet* GetParentSheet() const { return m_pParentSheet; }
  // Makes the sheet a root sheet of the document.
  void SetDocument(CPardoDoc* document);
  // With holdsNoSheets the caller knows that no sheet lies among the
  // objects (a load that made no sheet but the document's roots).
  void SetDocRecursive(CPardoDoc* document, bool holdsNoSheets = false);
  void RegisterPartsInDocument(CPardoDoc* document);
  // Sub-sheets stored as plain objects move into the document's sheets.
  void ExtractSubSheets();
  BOOL IsInSameHierarchy(const CSheet* other) const;
  // The parent links up to the root: 0 for a root sheet.
  int GetDepth() const;
  void TakeOwnShapeCopy();
  void ReleaseParts();
  void DetachConnectionsFromNets(CNetNumberList* dirtyNets);
  // Rebuilds the symbol from the current document's "QS_SHEETSHAPE".
  void BuildSheetSymbol();
  // The single part of the sheet's symbol: its block in the parent sheet.
  CSymbolPart* GetSheetSymbolPart() const;

  void SetName(const CString& text, BOOL renameInTree);
  CVlText* GetNameText() const { return m_pName.get(); }
  const CString& GetName() const { return m_pName->GetText(); }

  // The document's view that shows this sheet; null when none does.
  CPardoView* FindView() const;
  static void MakeDocumentCurrent(CPardoDoc* document);

  // --- Object store ---
  void AddObject(CSchemaPart* object);
  CSchemaPart* AddObjectCopy(const CSchemaPart* object);
  void RemoveObject(CSchemaPart* object, CNetNumberList* dirtyNets);
  void RemoveObjectAt(int index, CNetNumberList* dirtyNets);
  void RemoveObjectNoLog(CSchemaPart* object, CNetNumberList* dirtyNets);
  void RemoveAllParts();
  // The caller made undoCopy with the object's CreateUndoCopy before it
  // changed the object.
  void ChangeObject(CSchemaPart* undoCopy, CSchemaPart* object);
  BOOL ContainsObject(const CSchemaPart* object) const;
  // ContainsObject for an object known to exist, without a lookup.
  bool HoldsLiveObject(const CSchemaPart& object) const { return m_store.HoldsLive(object); }
  int GetObjectCount() const { return m_store.GetSize(); }
  // Null outside 0 .. count - 1.
  CSchemaPart* GetObjectAt(int index) const;
  CSchemaPart* GetObject(int index) const { return GetObjectAt(index); }
  CUndoStorArray& GetStore() { return m_store; }
  const CUndoStorArray& GetStore() const { return m_store; }

  // --- Connection points of the page (the document owns them) ---
  // Appends the point unless listed and makes this its sheet.
  void AddConnection(CConnection* point) override;
  // Every occurrence, from the end; the point then has no sheet.
  void RemoveConnection(CConnection* point) override;
  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  // Null outside 0 .. count - 1.
  CConnection* GetPoint(int i) const {
    return static_cast<unsigned>(i) < m_points.size() ? m_points[static_cast<size_t>(i)] : nullptr;
  }
  // Grows with the point's place in the list (see CSheetIndex); 0 for a
  // point the list does not hold.
  std::uint64_t GetPointOrder(const CConnection* point) const { return m_pIndex->PointOrder(point); }
  // While RepairConnections walks the objects (lines neither move, come nor
  // go meanwhile), a number of its own; 0 otherwise.
  std::uint64_t GetRepairRun() const { return m_repairRun; }
  // The number of the last such walk, kept after it (0 before any, and in
  // comparison runs).
  std::uint64_t GetLastRepairRun() const { return m_lastRepairRun; }
  // Whether the last repair found no two listed points at one place, and
  // the list has not changed in length since.
  bool RepairLeftNoSharedPlaces() const {
    return m_lastRepairRun != 0 && m_unsharedRun == m_lastRepairRun &&
           m_unsharedCount == GetPointCount();
  }

  // --- Undo and modification ---
  // The results are those of the net update that follows the replay.
  int Undo(BOOL redoable);
  int Redo();
  // Hands replayed areas (CVlRect*, owned) to the sheet's view, or deletes
  // them when no view shows the sheet.
  void RepaintAreas(CPtrArray& areas) const;
  void SetModified(BOOL modified);
  BOOL IsSheetModified() const { return m_bModified; }

  // --- Drawing and checks ---
  void Draw(CSchemaDraw* draw, int selectionOnly) const override;
  void DrawFrame(CSchemaDraw* draw) const;
  // TRUE when every sheet pin carries a net name; else warning IDS_PINS_WITHOUT_NET_NAME.
  BOOL CheckPinNetNames() const;
  // A strict weak order: numbers by value where both texts start with
  // one ("9" < "10", "07" = "7"), and before texts that do not; the rest
  // byte-wise.
  static int ComparePinNames(const CString& a, const CString& b);

  // --- Selection store forwarding ---
  CStoreObject* GetSelectionStore() const { return m_pStore.get(); }
  void CopySelectionToStore(CObArray* objects, CObArray* texts, BOOL keepCopies);
  void CopySelectionToStoreFrom(CObArray* objects, CObArray* texts, CPardoDoc* document,
                                CSheet* sheet, BOOL keepCopies);
  void ClearStore();
  int StorePaste(BOOL useLiveCopies);
  void StoreForget(CSchemaPart* object);
  BOOL CopyToClipboard();
  BOOL PasteFromClipboard();
  CSymbolPart* StoreNewPart(CShape* shape, int gateIndex);
  CVlText* StoreAttributeCopy(const CVlText* attribute);
  CSheet* StoreNewSubSheet(const CSize& size, const CString& name);
  void StoreAddPart(CSymbolPart* part);
  // --- Placing moved, pasted and dropped objects (SheetPlace.cpp) ---
  // A point p lands at TransformPointAbout(p, before, after, orientation).
  // Results are 1 when placed, 0 when nothing was placed.
  static CPoint PlacePoint(const CPoint& point, const CPoint& before, const CPoint& after,
                           int orientation);
  static CVlLine PlaceLine(const CVlLine& line, const CPoint& before, const CPoint& after,
                           int orientation);
  // Independent objects (texts, attributes, remarks, pasted objects): each
  // enters the sheet; then the net passes.
  int PlaceObjects(const CPoint& before, const CPoint& after, const CObArray& objects,
                   int orientation);
  // A lifted selection (still in the store, its points private) lands with
  // its points; the auto wire, when given, follows the merges.
  int PlaceSelection(const CPoint& before, const CPoint& after, const CObArray& objects,
                     int orientation, CAutoWire* autoWire = nullptr);
  // The placement check, then the placement: 0 when refused (message
  // IDS_MOVE_DESTINATION_OCCUPIED for a conflict). `routes` holds the route
  // requests of the lifted connections and follows the merges; may be null.
  int MoveSelection(const CPoint& before, const CPoint& after, const CObArray& objects,
                    int orientation, CAutoWire* routes, BOOL renameAllowed);
  // The store's floating selection (rebuilt first with `rebuild`, checked
  // first with `check`: message IDS_PLACE_CONFLICT for a conflict).
  int PlaceStore(const CPoint& before, const CPoint& after, int orientation, BOOL rebuild,
                 BOOL check);
  // Drops the store's first floating object (an attribute or a text) onto
  // the target, or freely with a null target. FALSE when refused.
  BOOL PlaceAttribute(const CPoint& before, const CPoint& after, int orientation,
                      CSchemaPart* target);

  // --- Placement check (PlacementCheck.cpp) ---
  // The answers of CheckPlacement.
  static constexpr int kPlacementRuleCheckFailed = 0;  // the rule check showed why
  static constexpr int kPlacementFree = 1;             // may be placed; `renames` holds the orders
  static constexpr int kPlacementConflict = 2;         // nets would join that must stay apart
  // A null object list means the store's floating selection and its
  // sheet-level points. The sheet's points keep their objects; coincident
  // moving points stay merged.
  int CheckPlacement(const CPoint& before, const CPoint& after, int orientation, CObArray& renames,
                     const CObArray* objects, const CAutoWire* routes, BOOL renameAllowed);
  // Its four steps, on the state of one check.
  struct PlacementTrial;
  // 1. The moving points meet what lies at their destination; the placed
  //    lines take the sheet's points they cross (as copies) and the moving
  //    points landing on them.
  void CollectMovingPoints(PlacementTrial& trial, const CObArray* objects);
  // 2. Coincident moving points become one for good.
  void MergeCoincidentPoints(std::vector<CConnection*>& moving);
  // 3. A provisional line for each route request, attached like a placed one.
  void AddRouteLines(PlacementTrial& trial, const CAutoWire* routes);
  // 4. Each net through the points is traced, rule-checked and judged; the
  //    answer of CheckPlacement.
  int TraceEachNet(std::vector<CConnection*>& points, CObArray& renames, const CAutoWire* routes,
                   BOOL renameAllowed);
  // Whether the traced net joins nets that the route requests keep apart;
  // also tells whether a moving line lies on the trace.
  bool TraceMeetsOtherNets(const CConnectionList& traced, const std::vector<CNet*>& nets,
                           const CAutoWire* routes, bool& lineOnTrace) const;
  // Trial: unselected pins at (x, y) and lines through it meet the point.
  void AttachAtPlacedPoint(int x, int y, CConnection* point);
  // Trial: copies of the sheet's points on the placed line, and the moving
  // points landing on it, go to the line.
  void AttachToPlacedLine(const CVlLine& placed, CWire* line, std::vector<CConnection*>& copies,
                          const std::vector<CConnection*>& moving, const CPoint& before,
                          const CPoint& after, int orientation);
  // Takes every trial attachment back; ends the copies.
  void RevertPlacementCheck(std::vector<CConnection*>& points, std::vector<CConnection*>& copies,
                            const CObArray* objects);
  // The label texts of the objects on the traced points, each once, after
  // those already in `names`; TRUE when `names` is not empty.
  BOOL CollectLabelNames(const CConnectionList& traced, std::vector<CString>& names) const;
  // --- end of placing ---

  // Places the store's floating selection, the new part, at the first
  // free place above the frame; answers the corner used.
  CPoint PlaceStoreAtFreePlace(CSymbolPart* part);
  // The first placed part whose outline, widened by one grid step, meets
  // the rectangle; its outline (not widened) goes to `outline`.
  BOOL FindOverlappingPart(const CVlRect& rect, CVlRect& outline) const;
  // Lays out every gate of every shape in rows from the frame's corner;
  // placed shapes become null in the list. Stops when the rows reach the
  // top of the frame, leaving the rest in the list.
  void PlaceSymbols(CObArray& shapes, CQSStatusBar* statusBar);

  // --- Selection, printing, activation, label queries ---
  void GetSelection(CObArray* objects, CObArray* texts) const;
  static int CompareByRefdesNumber(const CObject* a, const CObject* b);
  void GetPrintPageCount(CDC* dc, int& across, int& down) const;
  void PreparePrintDC(CDC* dc, CPrintInfo* info) const;
  void Activate();
  void CollectLabelConnections(CConnectionList& points, const CObArray& names) const;
  void CollectNetNames(CStringArray& names) const;

  // --- Point lookup and line attachment (wires and buses) ---
  // The connection-point class (ConnectionClass) of what meets there.
  BYTE ClassifyConnection(const CConnection* point) const;
  // The net and class at a position; points without objects met on the
  // way are ended.
  void FindConnectionAt(const CPoint& position, CNet*& net, BYTE& cls);
  CNet* GetNetAt(const CPoint& position);
  BYTE GetConnectionCodeAt(const CPoint& position);
  // The n-th (from 0) active point at (x, y) in list order; null when
  // there are not that many.
  CConnection* FindConnection(int x, int y, int n) const;
  BOOL IsBusAt(const CPoint& position) const;
  // The distinct nets on the points of the bus objects reachable from the
  // object.
  void CollectBusNets(CSchemaAttributePart* object, std::vector<CNet*>& nets) const;
  // Ends points that no longer serve and gives lone pin points the net of
  // their sibling pins.
  void TidyConnections();
  // Whether any listed points shared a place to begin with.
  bool MergeDuplicateConnections();
  // Every object repairs its points, then points are merged and pruned.
  void RepairConnections(CSheet* sheet) override;
  // With endsOnly the point must be an end; then an exact hit (within 2
  // on slanted lines).
  static BOOL IsPointOnLine(const CVlLine& line, const CPoint& point, BOOL endsOnly);
  // Every wire and bus through the active point takes it.
  void AttachLinesAtConnection(CConnection* point);
  void MergeCollinearWire(CWire* wire, CNetNumberList* dirtyNets);
  void MergeCollinearBus(CBus* bus, CNetNumberList* dirtyNets);
  // --- end of point lookup ---

  // --- Position index of points and lines (SheetIndex.cpp) ---
  // Candidates only: each caller still applies its own test. With the
  // index bypassed every point is a candidate, and every wire and bus
  // also while the store replays an undo step.
  // Listed points inside the box (inclusive), in list order.
  void CollectPointsIn(int minX, int minY, int maxX, int maxY,
                       std::vector<CConnection*>& points) const;
  // The listed point at (x, y) that comes after `order` in list order (0
  // starts); `order` becomes its own. Not for a bypassed index.
  CConnection* NextPointAt(int x, int y, std::uint64_t& order) const;
  // Every listed point at (x, y) after `order`, in list order, with its
  // order. Not for a bypassed index.
  void CollectPointsAt(int x, int y, std::uint64_t order,
                       std::vector<CSheetIndex::OrderedPoint>& points) const;
  // Every listed point that another listed point lies exactly on, in no
  // particular order. Not for a bypassed index.
  void CollectPointsSharingPlaces(std::vector<CConnection*>& points) const;
  // Wires and buses whose line may meet the box, in store order.
  void CollectLinesNear(int minX, int minY, int maxX, int maxY, std::vector<CWire*>& lines) const;
  void CollectLinesAt(const CPoint& at, std::vector<CWire*>& lines) const;
  // The index with its lines filed up to date; null while the store
  // replays or with the index bypassed.
  CSheetIndex* GetLineIndex() const;
  // --- end of position index ---

  // --- Wire and bus placement, collinear merging, net choice ---
  // Results: 1 the sheet took the segment (placed or cut out), 0 nothing
  // was done. The floating line stays the caller's; `placed` receives the
  // copy added to the sheet, or null.
  int PlaceWire(CWire* wire, CNet* net, CWire** placed, BOOL noCut);
  int PlaceBus(CBus* bus, CWire** placed, BOOL noCut);
  // A remainder of a cut wire goes into `net` without question or check.
  void PlaceWirePiece(CWire* piece, CNet* net);
  // The line of the same kind that the new line lies on and within.
  CWire* FindCoveringLine(const CWire* line) const;
  static void CutLineOut(const CWire* line, const CWire* covering,
                         std::unique_ptr<CWire> (&pieces)[2]);
  void ConnectPlacedWire(CWire* copy, const std::vector<CConnection*>& points, CNet* net);
  void ConnectPlacedBus(CWire* copy, const std::vector<CConnection*>& points);
  void MergeCollinearNewWire(CWire* wire, CNetNumberList* dirtyNets);
  void MergeCollinearNewBus(CBus* bus, CNetNumberList* dirtyNets);
  // Null: do not place the wire (cancelled, or the rule check failed).
  CNet* GetNetForNewWire(CWire* wire, CRouteRequest* request);
  // Fills `renames` with CNetRename orders (old entries deleted first).
  BOOL CheckLabelOnLine(CWire* target, CObArray& renames);
  void RemoveTrialLabels(const CObArray& objects, CSchemaAttributePart* target);
  static void CollectNetsOfPoints(const CConnectionList& points, std::vector<CNet*>& nets);
  // --- end of wire and bus placement ---

  // --- Router feed: what the sheet puts on a routing grid, holding the
  // grid busy while it marks ---
  // Every object in store order, then every active point as a point.
  void FeedRouter(CRouteGrid* grid);
  // With all three lists empty the whole sheet; else the listed objects
  // still on the sheet, the listed active points still on it and the
  // positions, as points.
  void FeedRouterPartial(CRouteGrid* grid, const std::vector<CWire*>& objects,
                         const std::vector<CConnection*>& points,
                         const std::vector<CPoint>& positions);
  // The net's active points on this sheet as points, the objects on them
  // marked as themselves.
  void MarkNetOnGrid(CRouteGrid* grid, CNet* net);
  // The net's points on this sheet whose objects belong to the given side
  // (1: selected owners, 0: unselected) become targets; wires on them are
  // targets along their whole line. Both lists are refilled with what was
  // marked.
  void MarkNetTargets(CRouteGrid* grid, CNet* net, std::vector<CWire*>& wires,
                      std::vector<CConnection*>& points, int side);
  // --- end of router feed ---

 private:
  void Init();
  // The document takes and every placed sub-sheet gets this sheet as its
  // parent, recursively.
  void WalkPlacedSubSheets();
  // Builds the symbol from the shape; `withPoints` gives new sheet pins a
  // connection point, `enterParent` enters the block into the parent.
  void BuildSymbolFrom(CShape* shape, BOOL withPoints, BOOL enterParent);
  // The document's merge and net update after a replay.
  int RunNetPasses();
  // Files a store change in the index: `object` was added to or removed
  // from a store that held `sizeBefore` objects.
  void IndexStoreChange(CSchemaPart* object, int sizeBefore, bool added);

  int m_nTransaction = 0;
  CSheet* m_pParentSheet = nullptr;
  CVlRect m_frame{0, 0, 1, 1};
  int m_nZoom = 100;
  int m_nScrollX = 0;
  int m_nScrollY = 0;
  int m_nGrid = kGrid;
  int m_nRefdesStart = 0;
  CPardoDoc* m_pDocument = nullptr;
  std::unique_ptr<CVlText> m_pName;
  std::unique_ptr<CStoreObject> m_pStore;
  // The copy of the shape the sheet took when its block left the parent;
  // null while the sheet uses a shape the document keeps.
  std::unique_ptr<CShape> m_pOwnShape;
  BOOL m_bModified = FALSE;
  std::vector<CConnection*> m_points;  // owned by the document
  // Before the store: the objects it ends last take their points off the
  // list through the index.
  std::unique_ptr<CSheetIndex> m_pIndex;
  std::uint64_t m_repairRun = 0;
  std::uint64_t m_lastRepairRun = 0;
  std::uint64_t m_unsharedRun = 0;
  int m_unsharedCount = 0;
  mutable CUndoStorArray m_store;

  friend class CSuspendRecording;
};

// Changes a sheet's store without an undo step: the handle is -1 for the
// scope, then -2 (so the next recorded action opens a step) unless it was
// -1 before.
class CSuspendRecording {
 public:
  explicit CSuspendRecording(CSheet* sheet) : m_sheet(sheet) {
    if (m_sheet) m_saved = m_sheet->m_nTransaction, m_sheet->m_nTransaction = -1;
  }
  ~CSuspendRecording() {
    if (m_sheet) m_sheet->m_nTransaction = m_saved == -1 ? -1 : -2;
  }
  CSuspendRecording(const CSuspendRecording&) = delete;
  CSuspendRecording& operator=(const CSuspendRecording&) = delete;

 private:
  CSheet* m_sheet;
  int m_saved = 0;
};
