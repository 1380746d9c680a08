// The editing view: one sheet of one design in a window. It keeps only the
// transient editing state (the running action, the pointer feedback, the
// route requests of a drag, the cursors); the sheet keeps its zoom and
// scroll origin and everything persistent.
//
// Sources by topic: PardoView.cpp (state, painting, mapping, zoom and
// scroll), PardoViewInput.cpp (mouse, keys, timers), PardoViewSelect.cpp
// (pointer, feedback, hit tests, selection, ending and finishing actions),
// PardoViewMove.cpp (move preparation, wire stripping, drag rerouting, the
// display form of part texts), PardoViewNavigate.cpp (scroll bars,
// automatic scrolling, panning, cursor keys, conversions), PardoViewCommands.cpp
// (filter, select mode, select all, snap switches, wheel, capture),
// PardoViewPlace.cpp (symbol series, sub-sheets, attribute and text series,
// "?" texts, box shapes), PardoViewNetCommands.cpp (net commands, rule check
// report, properties, sheet commands, waiting commands),
// PardoViewContextMenu.cpp (the context menu).
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Time.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/View.h"
#include "document/PrintPage.h"
#include "sheet/AutoWire.h"
#include "sheet/RouteGrid.h"
#include "sheet/SheetViews.h"
#include "view/InPlaceTextEdit.h"
#include "view/PardoDropTarget.h"
#include "view/ViewMath.h"

class CDC;
class CNet;
class COleDataObject;
class CPardoCntrItem;
class CPardoDoc;
struct CPrintInfo;
class CSchemaDraw;
class CSchemaPart;
class CMenu;
class CShape;
class CSymbolPart;
class CSheet;
class CVlAttribute;
class CVlText;

class CPardoView : public CView, public CAutoWireView, public CSheetViewLink {
  DECLARE_DYNCREATE(CPardoView)

 public:
  // Action codes (m_nAction).
  enum Action : BYTE {
    kActSelect = 0,
    kActZoomWindow = 1,
    kActMove = 2,
    kActDrag = 3,
    kActWire = 4,
    kActBus = 5,
    kActPlace = 7,
    kActMovePending = 8,
    kActDragPending = 9,
    kActRemarkLine = 10,
    kActRemarkArc = 11,
    kActRemarkCircle = 12,
    kActRemarkRect = 13,
    kActPlaceAttribute = 14,
    kActShapeBox = 15,
    kActNewShape = 16,
    kActEditShape = 17,
  };
  // Draw modes (m_nDrawMode).
  enum DrawMode : BYTE {
    kDrawNone = 0,
    kDrawAutoScroll = 1,
    kDrawBox = 2,
    kDrawAutoWire = 4,
    kDrawOrtho = 5,
    kDraw45 = 6,
    kDrawAnyAngle = 7,
    kDrawFloating = 8,
    kDrawArc = 10,
    kDrawCircle = 11,
    kDrawRect = 12,
  };
  // Feedback bits (m_nFeedback).
  enum Feedback : BYTE {
    kFbCross = 1,
    kFbBox = 2,
    kFbBand = 4,
    kFbGhost = 8,
    kFbPlacement = 16,
  };
  // Timer ids.
  enum Timer : UINT {
    kTimerScrollRepeat = 1,
    kTimerScroll = 2,
    kTimerPlacement = 3,
    kTimerNetTip = 4,
  };
  // The display mode the router sets to have the routing grid painted.
  static constexpr BYTE kDisplayRoutingGrid = 13;

  CPardoView();
  ~CPardoView() override;
  CPardoView(const CPardoView&) = delete;
  CPardoView& operator=(const CPardoView&) = delete;

  CPardoDoc* GetDocument() const;
  CSheet* GetSheet() const { return m_pSheet; }
  // Shows another sheet (after a load, a hierarchy change ...): edit mode
  // reset, route requests dropped, caches emptied, scroll bars, repaint.
  void SetSheet(CSheet* sheet);
  void ShowSheetInView(CSheet* sheet) { SetSheet(sheet); }

  // --- CView ---
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL IsSelected(const CObject* item) const override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  // --- CSheetViewLink ---
  CPardoView* GetPardoView() override { return this; }
  CWnd* GetViewWindow() override { return this; }
  void RepaintAreas(CPtrArray& areas) override;

  // --- CAutoWireView ---
  CWnd* GetRouteWindow() override { return this; }
  CPtrArray* GetPendingRects() override { return &m_pendingRects; }
  void InvalidatePendingRects() override;
  BOOL IsShowRouting() const override { return m_bShowRouting; }
  BOOL IsStepRouting() const override { return m_bStepRouting; }
  void SetStepRouting(BOOL step) override { m_bStepRouting = step; }
  int GetRouteSkipCount() const override { return m_nRouteSkipCount; }
  void SetRouteSkipCount(int count) override { m_nRouteSkipCount = count; }
  void ShowRoutingGridNow() override;

  // --- Scrolling and zoom ---
  BOOL ScrollTo(int x, int y, CDC* dc);
  CPoint ClampOrigin(CPoint origin, CDC* dc);
  CPoint AlignOriginToPixels(CPoint origin, CDC* dc);
  void UpdateScrollBars();
  void CenterOnPoint();
  void ZoomToRect(int x1, int y1, int x2, int y2);
  void ComputeZoomForRect(int x1, int y1, int x2, int y2, int& zoom, CPoint& origin);
  void ZoomToSheet();
  void FinishZoomWindow();
  void GetVisibleRect(CRect& rect);
  BOOL ZoomToObject(const CRect& rect);
  // Zoom in (doubling) or out (halving) about the centre or the pointer.
  void ZoomStep(BOOL in, BOOL aboutPointer);
  void InvalidateObjectRect(const CRect& rect);
  // The same in whichever editing view the window is (the shell's
  // repaint of an object's area); nothing for another window.
  static void InvalidateObjectRect(CWnd* window, const CRect& rect);

  // --- Conversions ---
  CRect SheetToDevice(const CRect& rect);
  CRect DeviceToSheet(const CRect& rect);
  CSize DeviceSizeToSheet(CSize size);
  CPoint DevicePointToSheet(CPoint point);
  CPoint SheetPointToDevice(CPoint point);

  // --- Navigation ---
  BOOL AutoScroll(CPoint point);
  BOOL AutoScrollToward(CPoint point, const CRect& inner);
  BOOL PanTowardPointer(CPoint point);
  void MoveByKey(int dx, int dy);
  void ActivateDocument();
  // Stops the scroll timer, whatever state it is in, and returns from
  // automatic scrolling to the saved draw mode.
  void StopScrolling();

  // --- Input ---
  BOOL SimulateLButtonDown(UINT flags, int x, int y);
  void OnRotate();
  void OnMirror();
  void OnCycleLineMode();

  // --- Pointer, feedback, hit tests, selection (PardoViewSelect.cpp) ---
  void UpdatePointer(int mode, const CPoint* client);
  void UpdateFeedbackVisibility(BOOL show);
  void SetFeedbackBits(BYTE bits, BOOL on);
  void ResetFeedbackLists(BOOL hasSelection);
  void SetDrawMode(BYTE mode) { m_nDrawMode = mode; }
  void ResetEditMode();
  BOOL BothOnOneWire(const CPoint& a, const CPoint& b);
  static CRect GetArcCircle(const CPoint& start, const CPoint& end, const CPoint& pointer);
  void DrawCrossHair(CSchemaDraw* draw, const CRect& visible);
  void DrawRubberBand(CSchemaDraw* draw, BOOL erase);
  void DrawSelectionGhost(CSchemaDraw* draw);
  void UpdatePlacementFeedback(BOOL erase);
  BOOL FindSnapConnection(CPoint& point);
  void UpdateSnapTarget(int mode);
  void UpdateAttributeHover(int mode);
  BOOL HitTestObject(int x, int y, CSchemaPart*& object);
  CSchemaPart* PickByPriority(CSchemaPart* best, CSchemaPart* candidate) const;
  BOOL HitTestText(int x1, int y1, int x2, int y2, CVlText*& text, BOOL select);
  void SelectInRect(int x1, int y1, int x2, int y2, UINT flags);
  void DeselectAllObjects();
  void DeselectAllTexts();
  BOOL FindGripPoint(CPoint& point);
  void GetSelectionBounds(CRect& rect);
  void DrawSelection(CDC* dc, const CRect& rect);
  void EndAction(BOOL resetAll);
  void MoveSelection(BOOL drag);
  void MoveSelectedTexts(CObArray& texts);
  void PlaceSelection();
  void CollectRerouteRequests(BOOL routeNow);
  CWnd* GetTipWindow();
  void HideNetTip(BOOL destroy);
  void ShowNetTip(int x, int y, int quadrant);
  // Whether the object passes the selection filter.
  BOOL PassesFilter(const CSchemaPart* object) const;

  // --- Moves (PardoViewMove.cpp) ---
  BOOL HasSelection() const;
  void PrepareMove(BOOL drag);
  void PrepareRouteRequest(CRouteRequest* request, CAutoWire* all, BOOL onlyWires);
  CConnection* StripWireToNextConnection(CConnection* point, CWire* wire, CAutoWire* all,
                                         CRouteRequest* request);
  void SetRouteRequests(std::vector<std::unique_ptr<CRouteRequest>>& requests);
  void RouteDragWires();
  void DeselectOwnedTexts();
  void DrawText(CVlText* text, CSchemaDraw* draw);
  void DrawMovedText(CVlText* text, CSchemaDraw* draw, const CPoint& before,
                     const CPoint& after, int orientation);
  void SetDisplayedText(CVlText* text) const;
  // The text as the part shows it (reference designator, part name).
  static CString DisplayedTextOf(const CVlText* text, const CSymbolPart* part);

  // --- Actions that later commands fill in ---
  // Wires, buses, remark shapes, line modes, drawing tools (PardoViewWire.cpp).
  BOOL CheckShapeEdit();
  int FinishWireSegment(CVlText*& label);
  void FinishBusSegment();
  void FinishRemarkLine();
  void FinishRemarkArc();
  void FinishRemarkCircle();
  void FinishRemarkRect();
  BOOL PrepareAutoWire(const CPoint& point);
  void SetLineMode(BYTE mode, BOOL bus);
  void InvalidateLine(const CWire* line);
  void PlaceRemark(std::unique_ptr<CSchemaPart> shape);
  void StartLineTool(BYTE action, BYTE drawMode);
  void OnPlaceWire();
  void OnPlaceBus();
  void OnPlaceRemark(UINT id);
  void OnLineModeCommand(UINT id);
  void OnWireMode();
  void OnBusMode();
  void OnUpdateLineMode(CCmdUI* ui);
  void OnUpdatePlaceWire(CCmdUI* ui);
  void OnUpdatePlaceBus(CCmdUI* ui);
  void CreateShapeFromBox() {}
  // Edit commands and floating placement (PardoViewEdit.cpp).
  void StartPlacing(BOOL newObjects);
  void OnEditUndo();
  void OnEditRedo();
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateEditRedo(CCmdUI* ui);
  void OnEditDelete();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditMove();
  void OnEditDrag();
  void OnContextCopy();
  void OnContextCut();
  void OnContextDelete();
  void OnContextMove();
  void OnContextDrag();
  void OnUpdateHasSelection(CCmdUI* ui);
  void OnUpdateEditDelete(CCmdUI* ui);
  void OnUpdateEditPaste(CCmdUI* ui);
  void CopySelection();
  void StartMoveCommand(BOOL drag);
  void SelectContextObject();
  void EditTextInPlace(CVlText* text);

  // --- In-place text editing and dropped sheets (PardoViewDrop.cpp) ---
  CInPlaceTextEdit& GetInPlaceEdit() { return m_inPlaceEdit; }
  CPardoDropTarget& GetDropTarget() { return m_dropTarget; }
  // Reads a drag's data: a dragged sheet's symbol becomes the floating
  // selection. FALSE when nothing was made floating.
  BOOL DropData(COleDataObject* data);
  // The sheet a drag's data names (a hierarchy sheet of this run), or null.
  static CSheet* DraggedSheetOf(const COleDataObject* data);
  // The start mark of the wire or bus being drawn, in XOR (drawn twice it
  // is gone): its size for the action and the start point's connection
  // code, none for some codes (PardoViewMarks.cpp).
  void DrawStartMark(BYTE action, BYTE code);
  // The snap text's part of each part pin at the point: its number, its
  // symbol or sheet, its pin type.
  static void AppendSnapPinDetails(const CConnection* point, CString& text);
  // The label a wire step attached floats for the user to put down: it
  // alone is selected and dragged.
  void DragLabelAfterWire(CVlText* label);

  // --- Placement, net and view commands (PardoViewPlace.cpp,
  // PardoViewNetCommands.cpp, PardoViewContextMenu.cpp) ---
  // Ground, power and library symbols, repeated by clicks.
  void OnPlaceGnd();
  void OnPlacePower();
  void PlacePowerOrGnd(BOOL ground);
  void OnPlaceSymbol();
  // A new part of the shape and gate floats and placing starts; the
  // repeats look up the shape the new part holds.
  BOOL StartNewPartPlacement(CShape& shape, int gate);
  // The store's floating parts go, and the symbols made for them.
  void DropFloatingSymbols();
  // The floating parts of a pending series are dropped.
  void DropPendingRepeat();
  // After a placed part: the next one of the series floats.
  void RepeatPlacement(CSchemaPart* placed);
  void OnPlaceSubSheet();
  void OnUpdatePlaceSubSheet(CCmdUI* ui);
  // The placement after the sheet properties dialog's OK.
  BOOL PlaceNewSubSheet(const CSize& size, const CString& name, const CString& libraryPath,
                        const CString& shapeName);
  // Attributes, texts and net names.
  CVlAttribute& PlacementAttribute();
  void RunAttributeDialog(UINT id);
  void OnPlaceAttribute();
  void OnPlaceText();
  void OnPlaceNetName();
  void OnUpdatePlaceSymbol(CCmdUI* ui);
  void OnUpdatePlaceAttribute(CCmdUI* ui);
  void StartAttributePlace();
  void PlaceAttribute();
  void StepAttributeNumber();
  // The text with its last digit run stepped (limited to 0 ... 2000000000),
  // or "1" appended without one; unchanged with step 0.
  static CString SteppedNumberText(const CString& text, int step, BOOL down);
  void AskPlaceholderTexts(CSchemaPart* object);
  // The shape a box drawn dx by dy makes (outline at least 50 each way).
  static std::unique_ptr<CShape> MakeBoxShape(int dx, int dy);
  // The shape's name, or its name with "_1", "_2" ... when the design holds
  // a different shape of that name; equalHeld when the name found holds an
  // equal shape, which is then used as it is.
  static CString FreeShapeName(const CPardoDoc& document, const CShape& shape, BOOL& equalHeld);
  void OnShapeCommand(UINT id);
  // Net commands on the context object's net.
  CNet* ContextNet() const;
  void OnChangeNetName();
  void OnUpdateChangeNetName(CCmdUI* ui);
  void OnNetRuleCheck();
  void OnHighlightNet();
  void OnUpdateHighlightNet(CCmdUI* ui);
  void OnEmptyCommand();
  void OnShowBusNets();
  // A bus net as Show nets in bus lists it: its name, and its other label
  // names in parentheses.
  static CString BusNetListText(const CNet& net);
  // The design-wide rule check and its single-pin report (empty: none).
  void OnRuleCheckAll();
  static CString SinglePinReport(const CPardoDoc& document);
  void OnRenameNetLabels();
  void OnToParentSheet();
  void OnUpdateToParentSheet(CCmdUI* ui);
  void OnClearUndo();
  void OnUpdateClearUndo(CCmdUI* ui);
  // Properties of the context object (greyed until the pages have windows).
  void OnProperties();
  void OnUpdateProperties(CCmdUI* ui);
  void ShowObjectProperties(CSchemaPart* object);
  // One undo step for an edit of the object from its copy taken before;
  // no difference takes the step back.
  void RecordChange(CSchemaPart* object, CSchemaPart* undoCopy);
  // Commands that wait for their dialogs: greyed.
  void OnWaitingCommand();
  void OnUpdateWaiting(CCmdUI* ui);
  // The context menu's sub-menu for the pointer; sets the context object.
  int ContextSubMenu(CPoint client);
  void OnContextMenu(CWnd* wnd, CPoint screen);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  CSchemaPart* GetContextObject() const { return m_pContextObject; }
  void SetContextObject(CSchemaPart* object) { m_pContextObject = object; }
  int GetAttributeStep() const { return m_nAttributeStep; }

  // --- Test access ---
  BYTE GetAction() const { return m_nAction; }
  void SetAction(BYTE action) { m_nAction = action; }
  BYTE GetDrawMode() const { return m_nDrawMode; }
  BYTE GetSavedDrawMode() const { return m_nSavedDrawMode; }
  BYTE GetFeedback() const { return m_nFeedback; }
  int GetOrientation() const { return m_nOrientation; }
  CPoint GetCurrentPoint() const { return m_ptCurrent; }
  CPoint GetAnchor() const { return m_ptAnchor; }
  int GetScrollTimer() const { return m_nScrollTimer; }
  BOOL IsFineSnap() const { return m_bFineSnap; }
  BOOL GetHasSelection() const { return m_bHasSelection; }
  CAutoWire& GetAutoWire() { return m_autoWire; }
  CRouteGrid& GetRouteGrid() { return m_routeGrid; }
  // The net of the wire being drawn: the unplaced new one the view owns,
  // else the document's net of the remembered number; null when none.
  CNet* GetCurrentNet() const;
  // A wire step that places the view's new net hands it over here (to the
  // document); the view keeps its number.
  std::unique_ptr<CNet> TakeNewNet();
  BYTE m_nDisplayMode = 0;
  // The mapping was set up anew since the last paint.
  BOOL m_bMappingChanged = TRUE;

 protected:
  // --- Messages ---
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnDestroy();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnRButtonDblClk(UINT flags, CPoint point);
  void OnMButtonDown(UINT flags, CPoint point);
  void OnMButtonUp(UINT flags, CPoint point);
  void OnMButtonDblClk(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnCaptureChanged(CWnd* wnd);

  // --- Commands ---
  void OnCancel();
  void OnZoomFull();
  void OnZoomInPointer();
  void OnZoomOutPointer();
  void OnZoomInCentre();
  void OnZoomOutCentre();
  void OnZoomWindow();
  void OnRedraw();
  void OnKeyLeft() { MoveByKey(-1, 0); }
  void OnKeyRight() { MoveByKey(1, 0); }
  void OnKeyUpArrow() { MoveByKey(0, 1); }
  void OnKeyDownArrow() { MoveByKey(0, -1); }
  void OnFilter(UINT id);
  void OnUpdateFilter(CCmdUI* ui);
  void OnSelectMode();
  void OnUpdateSelectMode(CCmdUI* ui);
  void OnSelectAll();
  void OnEnterKey();
  void OnFineSnap();
  void OnNoConnectionSnap();

  DECLARE_MESSAGE_MAP()

 private:
  friend class CPardoViewTestAccess;
  // Offers a mouse event to the add-ins through the object under the
  // pointer; TRUE when an add-in consumed it.
  BOOL OfferAddInEvent(int event, CPoint client);
  // The first-click part of a left-button-down (selection, step 7).
  void SelectByClick(UINT flags, CSchemaDraw* draw);
  void ClickActionStep(UINT flags, int& wireResult, CVlText*& label);
  void PaintRoutingGrid(CDC* dc);
  void DeletePendingRects();
  void ClearRubberBand();
  // The selection transform of the ghost.
  CPoint GhostPoint(const CPoint& p) const;
  int SnapStep() const;
  BOOL IsWireStarted() const;
  void StartTimerMs(UINT id, int ms);
  // A scroll-bar step: the client in sheet units and the pacing timer
  // (false while it waits), then the scroll itself with the feedback hidden.
  bool BeginScrollStep(CDC& dc, CSize& client);
  void EndScrollStep(CDC& dc, const CPoint& origin);
  int MappedZoom() const;
  BOOL PointerInside();
  // Lets go of the mouse; the pointer stays where it is.
  void ReleaseOwnCapture();
  LRESULT OnMouseLeave(WPARAM, LPARAM);

 public:
  // Spec members (state).
  BYTE m_nDrawMode = 0;
  BYTE m_nSavedDrawMode = 0;
  int m_nOrientation = 0;
  BOOL m_bActionStarted = FALSE;
  BOOL m_bEndFixed = FALSE;
  CPoint m_ptAnchor;
  CPoint m_ptEnd;
  CSheet* m_pSheet = nullptr;
  BYTE m_bColorPrint = 0;
  BOOL m_bNetTipEnabled = TRUE;
  BOOL m_bFeedbackShown = TRUE;
  CPtrArray m_rubberBandPoints;  // owned CPoint*
  BYTE m_nFeedback = kFbCross;
  BYTE m_nFeedbackSaved = 0;
  BYTE m_nAction = 0;
  BYTE m_nSegmentDir = 0;
  int m_nCachedZoom = 0;
  HCURSOR m_hCursorCross = nullptr;
  HCURSOR m_hCursorArrow = nullptr;
  CPoint m_ptCachedOrigin;
  CPoint m_ptCurrent;
  CPoint m_ptPrevious;
  CPoint m_ptLastMouse;
  UINT m_nLastMouseFlags = 0;
  CPoint m_ptSnapTarget;
  BOOL m_bSnapTargetValid = FALSE;
  CSize m_sizeClient;
  int m_nScrollTimer = 0;
  BOOL m_bFirstPaint = TRUE;
  BOOL m_bFeedbackDrawn = FALSE;
  BOOL m_bShiftDown = FALSE;
  BOOL m_bClickHandled = FALSE;
  BOOL m_bPlacementGhostDrawn = FALSE;
  BOOL m_bHasSelection = FALSE;
  BOOL m_bSkipButtonUp = FALSE;
  CObArray m_selObjectsCache;
  CObArray m_selTextsCache;
  CPardoDoc* m_pDoc = nullptr;
  // The wire's net: an unplaced new net is the view's own; a placed one is
  // named by number, so a merge that deletes it leaves nothing dangling.
  std::unique_ptr<CNet> m_pNewNet;
  // Net numbers start at 0: -1 names no net.
  int m_nNetNumber = -1;
  std::unique_ptr<CWnd> m_pTipWnd;
  CSchemaPart* m_pContextObject = nullptr;
  CRouteGrid m_routeGrid;
  CPtrArray m_pendingRects;  // owned CVlRect*
  BOOL m_bSingleWireMove = FALSE;
  CAutoWire m_autoWire;
  BOOL m_bEditClickedText = FALSE;
  BOOL m_bLastBoxValid = FALSE;
  CRect m_rectLastBox;
  int m_nPlaceSubShape = 0;
  CString m_strPlaceShape;
  BYTE m_bRepeatByDialog = 1;
  BYTE m_bDragAfterWire = 0;
  int m_nPrintPage = 0;
  BOOL m_bPanning = FALSE;
  BOOL m_bScrolled = FALSE;
  CPoint m_ptPanAnchor;
  HCURSOR m_hPanCursors[9] = {};
  CString m_strLastBusTap;
  BYTE m_bFineSnap = 0;
  BYTE m_bNoConnectionSnap = 0;
  CPardoCntrItem* m_pSelectedItem = nullptr;

  // Our own state.
  // The scroll-repeat timer (id 2) runs; one timer only, started by the
  // scroll bars, automatic scrolling and panning, stopped at every end.
  bool m_scrollTimerRunning = false;
  // Accumulated wheel delta: one zoom step per 120.
  int m_wheelDelta = 0;
  // Route diagnostics: written by nothing but the router's own switches.
  BOOL m_bShowRouting = FALSE;
  BOOL m_bStepRouting = FALSE;
  int m_nRouteSkipCount = 0;
  // The pointer was over the client area at the last mouse message and
  // has not been reported gone since.
  bool m_pointerInside = false;
  bool m_releasingCapture = false;
  // A paint is under way (the erase inside it leaves the feedback alone).
  bool m_bPainting = false;
  // The undo step a move or drag opened.
  int m_nMoveTransaction = 0;

  // Placement of attributes, texts and net names: the template (made on
  // first use), the Attribute command's step, the step of a text series
  // and the direction.
  std::unique_ptr<CVlAttribute> m_pPlaceAttribute;
  int m_nAttributeStep = 0;
  int m_nTextStep = 0;
  BOOL m_bAttributeDown = FALSE;
  BOOL m_bTextSeries = FALSE;
  // In-place text editing and the drop target.
  CInPlaceTextEdit m_inPlaceEdit;
  CPardoDropTarget m_dropTarget;
  // --- printing (PardoViewPrint.cpp) ---
  // The pages of the current job, from its preparation until the next job.
  CPrintPageList m_printPages;
  // The page of the job numbered from 1; null outside the list.
  CPrintPage* GetPrintPage(UINT page) const;
  // Lays out the job's pages on a printer DC of the chosen printer and
  // answers their count.
  BOOL BuildPrintPages(CPrintInfo* info);
  // Tiles of the sheet across and down on dc as mapped for it.
  void GetPrintPageCount(CDC* dc, int& across, int& down, CSheet* sheet) const;
  // The window origin of the current page's tile.
  void SetPrintPageOrigin(CDC* dc, CPrintInfo* info);
  // 57609: the preview of the job's pages in place of the view.
  void OnFilePrintPreview();
  // The window origin of tile `index` of a sheet `across` tiles wide whose
  // frame begins at `corner`, for the mapping (window, viewport) on a
  // page of `page` device pixels.
  static CPoint PrintTileOrigin(int index, int across, CSize window, CSize viewport, CSize page,
                                CPoint corner);
  // "(20-Dec-2026)" with date printing on, else empty.
  static CString PrintDateText(BOOL printDate, const CTime& now);
  static CString PrintFooterText(BOOL pageNumbers, UINT page, UINT maxPage, const CString& date);
  // "design - sheet" with sheet names on and a sheet of a document shown.
  CString PrintHeaderText(BOOL sheetNames) const;

 private:
  // Mapping of a printer or preview DC for the page being printed.
  void PreparePrinterDC(CDC* dc, CPrintInfo* info);
  // Shows the sheet of the page being printed for the drawing; false when
  // the page lies outside the job.
  bool BeginPrintDraw();
};
