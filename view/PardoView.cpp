/*
 * Shows one sheet in a scrolling, zooming window and maps its messages and menu commands to
 * handlers. Zoom and scroll origin live in the sheet; OnPrepareDC turns them into the device
 * mapping, so a DC must pass through it before sheet and pixel coordinates are converted. Feedback
 * such as the cross hair is XORed onto the window, so painting and scrolling take it off first and
 * put it back after. Areas to repaint gather in m_pendingRects, which owns them until
 * InvalidatePendingRects has used them.
 */
#include "view/PardoView.h"

#include <climits>
#include <cstdlib>

#include "app/services/ShellServices.h"
#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "resources/Resource.h"
#include "sheet/Net.h"
#include "model/VlAttribute.h"
#include "model/VlRect.h"
#include "sheet/Sheet.h"
#include "view/SelectionPicture.h"
#include "view/ViewFrame.h"
#include "view/draw/SchemaDraw.h"

// The framework can create the view without arguments, so the constructor leaves it usable with no
// sheet and no document.
IMPLEMENT_DYNCREATE(CPardoView, CView)

BEGIN_MESSAGE_MAP(CPardoView, CView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MBUTTONDBLCLK()
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_MOUSEWHEEL()
  ON_WM_SETCURSOR()
  ON_WM_CAPTURECHANGED()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
  ON_COMMAND(IDM_CANCEL_ACTION, OnCancel)
  ON_COMMAND(IDM_WIRE_CANCEL, OnCancel)
  ON_COMMAND(IDM_ZOOM_FULL, OnZoomFull)
  ON_COMMAND(IDM_ZOOM_IN_KEY, OnZoomInPointer)
  ON_COMMAND(IDM_ZOOM_OUT_KEY, OnZoomOutPointer)
  ON_COMMAND(IDM_ZOOM_IN, OnZoomInCentre)
  ON_COMMAND(IDM_ZOOM_OUT, OnZoomOutCentre)
  ON_COMMAND(IDM_ZOOM_WINDOW, OnZoomWindow)
  ON_COMMAND(IDM_REDRAW, OnRedraw)
  ON_COMMAND(IDM_KEY_LEFT, OnKeyLeft)
  ON_COMMAND(IDM_KEY_RIGHT, OnKeyRight)
  ON_COMMAND(IDM_KEY_UP, OnKeyUpArrow)
  ON_COMMAND(IDM_KEY_DOWN, OnKeyDownArrow)
  ON_COMMAND(IDM_KEY_ROTATE, OnRotate)
  ON_COMMAND(IDM_PLACE_ROTATE, OnRotate)
  ON_COMMAND(IDM_KEY_MIRROR, OnMirror)
  ON_COMMAND(IDM_PLACE_MIRROR, OnMirror)
  ON_COMMAND(IDM_KEY_SPACE, OnCycleLineMode)
  ON_COMMAND_RANGE(IDM_FILTER_SYMBOLS, IDM_FILTER_ATTRIBUTES, OnFilter)
  ON_UPDATE_COMMAND_UI_RANGE(IDM_FILTER_SYMBOLS, IDM_FILTER_ATTRIBUTES, OnUpdateFilter)
  ON_COMMAND(IDM_SELECT_MODE, OnSelectMode)
  ON_UPDATE_COMMAND_UI(IDM_SELECT_MODE, OnUpdateSelectMode)
  ON_COMMAND(IDM_SELECT_ALL, OnSelectAll)
  ON_COMMAND(IDM_KEY_ENTER, OnEnterKey)
  ON_COMMAND(IDM_KEY_CTRL_G, OnFineSnap)
  ON_COMMAND(IDM_KEY_CTRL_ALT_P, OnNoConnectionSnap)
  // Drawing tools and line modes (PardoViewWire.cpp).
  ON_COMMAND(IDM_PLACE_WIRE, OnPlaceWire)
  ON_COMMAND(IDM_NEW_WIRE, OnPlaceWire)
  ON_COMMAND(IDM_PLACE_BUS, OnPlaceBus)
  ON_COMMAND(IDM_NEW_BUS, OnPlaceBus)
  ON_UPDATE_COMMAND_UI(IDM_PLACE_WIRE, OnUpdatePlaceWire)
  ON_UPDATE_COMMAND_UI(IDM_PLACE_BUS, OnUpdatePlaceBus)
  ON_COMMAND_RANGE(IDM_PLACE_LINE, IDM_PLACE_RECTANGLE, OnPlaceRemark)
  ON_COMMAND_RANGE(IDM_WIRE_AUTO, IDM_WIRE_ANY_ANGLE, OnLineModeCommand)
  ON_COMMAND(IDM_WIRE_MODE, OnWireMode)
  ON_COMMAND(IDM_BUS_MODE, OnBusMode)
  ON_UPDATE_COMMAND_UI_RANGE(IDM_WIRE_CANCEL, IDM_PLACE_CANCEL, OnUpdateLineMode)
  // Edit commands (PardoViewEdit.cpp).
  ON_COMMAND(IDM_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(IDM_EDIT_REDO, OnEditRedo)
  ON_UPDATE_COMMAND_UI(IDM_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(IDM_EDIT_REDO, OnUpdateEditRedo)
  ON_COMMAND(IDM_EDIT_DELETE, OnEditDelete)
  ON_COMMAND(IDM_EDIT_COPY, OnEditCopy)
  ON_COMMAND(IDM_EDIT_CUT, OnEditCut)
  ON_COMMAND(IDM_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(IDM_EDIT_MOVE, OnEditMove)
  ON_COMMAND(IDM_EDIT_DRAG, OnEditDrag)
  ON_COMMAND(IDM_OBJECT_COPY, OnContextCopy)
  ON_COMMAND(IDM_OBJECT_CUT, OnContextCut)
  ON_COMMAND(IDM_OBJECT_DELETE, OnContextDelete)
  ON_COMMAND(IDM_OBJECT_MOVE, OnContextMove)
  ON_COMMAND(IDM_OBJECT_DRAG, OnContextDrag)
  ON_UPDATE_COMMAND_UI(IDM_EDIT_DELETE, OnUpdateEditDelete)
  ON_UPDATE_COMMAND_UI(IDM_EDIT_COPY, OnUpdateHasSelection)
  ON_UPDATE_COMMAND_UI(IDM_EDIT_CUT, OnUpdateHasSelection)
  ON_UPDATE_COMMAND_UI(IDM_EDIT_MOVE, OnUpdateHasSelection)
  ON_UPDATE_COMMAND_UI(IDM_EDIT_DRAG, OnUpdateHasSelection)
  ON_UPDATE_COMMAND_UI(IDM_EDIT_PASTE, OnUpdateEditPaste)
  // Placement, net and view commands (PardoViewPlace.cpp,
  // PardoViewNetCommands.cpp, PardoViewContextMenu.cpp).
  ON_WM_CONTEXTMENU()
  ON_WM_INITMENUPOPUP()
  ON_COMMAND(IDM_PLACE_GND, OnPlaceGnd)
  ON_COMMAND(IDM_PLACE_POWER, OnPlacePower)
  ON_COMMAND(IDM_NEW_SYMBOL, OnPlaceSymbol)
  ON_COMMAND(IDM_PLACE_SYMBOL, OnPlaceSymbol)
  ON_UPDATE_COMMAND_UI(IDM_NEW_SYMBOL, OnUpdatePlaceSymbol)
  ON_UPDATE_COMMAND_UI(IDM_PLACE_SYMBOL, OnUpdatePlaceSymbol)
  ON_COMMAND(IDM_PLACE_SUBSHEET, OnPlaceSubSheet)
  ON_UPDATE_COMMAND_UI(IDM_PLACE_SUBSHEET, OnUpdatePlaceSubSheet)
  ON_COMMAND(IDM_PLACE_ATTRIBUTE, OnPlaceAttribute)
  ON_COMMAND(IDM_PLACE_TEXT, OnPlaceText)
  ON_COMMAND(IDM_PLACE_NETNAME, OnPlaceNetName)
  ON_UPDATE_COMMAND_UI(IDM_PLACE_ATTRIBUTE, OnUpdatePlaceAttribute)
  ON_UPDATE_COMMAND_UI(IDM_PLACE_TEXT, OnUpdatePlaceAttribute)
  ON_UPDATE_COMMAND_UI(IDM_PLACE_NETNAME, OnUpdatePlaceAttribute)
  ON_COMMAND(IDM_WIRE_NET_NAME, OnChangeNetName)
  ON_UPDATE_COMMAND_UI(IDM_WIRE_NET_NAME, OnUpdateChangeNetName)
  ON_COMMAND(IDM_WIRE_RULE_CHECK, OnNetRuleCheck)
  ON_COMMAND(IDM_HIGHLIGHT_NET, OnHighlightNet)
  ON_UPDATE_COMMAND_UI(IDM_HIGHLIGHT_NET, OnUpdateHighlightNet)
  ON_COMMAND(IDM_CHANGE_SELECTION, OnEmptyCommand)
  ON_UPDATE_COMMAND_UI(IDM_CHANGE_SELECTION, OnUpdateHasSelection)
  ON_COMMAND(IDM_KEY_CTRL_ALT_R, OnEmptyCommand)
  ON_COMMAND(IDM_RESERVED_32890, OnEmptyCommand)
  ON_COMMAND(IDM_RESERVED_32892, OnEmptyCommand)
  ON_COMMAND(IDM_RESERVED_32893, OnEmptyCommand)
  ON_COMMAND(IDM_KEY_CTRL_ALT_E, OnEmptyCommand)
  ON_COMMAND(IDM_SHEET_PROPERTIES, OnProperties)
  ON_COMMAND(IDM_PART_PROPERTIES, OnProperties)
  ON_COMMAND(IDM_BUS_PROPERTIES, OnProperties)
  ON_COMMAND(IDM_MODULEPORT_PROPERTIES, OnProperties)
  ON_COMMAND(IDM_SUBSHEET_PROPERTIES, OnProperties)
  ON_COMMAND(IDM_WIRE_PROPERTIES, OnProperties)
  ON_COMMAND(IDM_LINE_PROPERTIES, OnProperties)
  ON_COMMAND(IDM_RECT_PROPERTIES, OnProperties)
  ON_COMMAND(IDM_ARC_PROPERTIES, OnProperties)
  ON_UPDATE_COMMAND_UI(IDM_SHEET_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(IDM_PART_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(IDM_BUS_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(IDM_MODULEPORT_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(IDM_SUBSHEET_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(IDM_WIRE_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(IDM_LINE_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(IDM_RECT_PROPERTIES, OnUpdateProperties)
  ON_UPDATE_COMMAND_UI(IDM_ARC_PROPERTIES, OnUpdateProperties)
  ON_COMMAND(IDM_RULE_CHECK, OnRuleCheckAll)
  ON_COMMAND(IDM_SHOW_BUS_NETS, OnShowBusNets)
  ON_COMMAND(IDM_RENAME_NETLABELS, OnRenameNetLabels)
  ON_COMMAND(IDM_TO_ROOT_SHEET, OnToParentSheet)
  ON_UPDATE_COMMAND_UI(IDM_TO_ROOT_SHEET, OnUpdateToParentSheet)
  ON_COMMAND(IDM_CLEAR_UNDO, OnClearUndo)
  ON_UPDATE_COMMAND_UI(IDM_CLEAR_UNDO, OnUpdateClearUndo)
  ON_COMMAND_RANGE(IDM_CHANGE_SHAPE, IDM_EDIT_SHAPE, OnShapeCommand)
  ON_UPDATE_COMMAND_UI_RANGE(IDM_CHANGE_SHAPE, IDM_EDIT_SHAPE, OnUpdateWaiting)
  ON_COMMAND(IDM_VARIANT_SETTINGS, OnWaitingCommand)
  ON_COMMAND(IDM_SWAP_GATE, OnWaitingCommand)
  ON_COMMAND(IDM_RENUMBER_SHEET, OnWaitingCommand)
  ON_COMMAND(IDM_SYMBOL_INFO, OnWaitingCommand)
  ON_COMMAND(IDM_ATTRIBUTE_REPLACE, OnWaitingCommand)
  ON_COMMAND(IDM_LIBRARY_MANAGER, OnWaitingCommand)
  ON_COMMAND(IDM_DOCUMENT_INFO, OnWaitingCommand)
  ON_COMMAND(IDM_FIND_SYMBOL, OnWaitingCommand)
  ON_COMMAND(IDM_FIND_NET, OnWaitingCommand)
  ON_UPDATE_COMMAND_UI(IDM_VARIANT_SETTINGS, OnUpdateWaiting)
  ON_UPDATE_COMMAND_UI(IDM_SWAP_GATE, OnUpdateWaiting)
  ON_UPDATE_COMMAND_UI(IDM_RENUMBER_SHEET, OnUpdateWaiting)
  ON_UPDATE_COMMAND_UI(IDM_SYMBOL_INFO, OnUpdateWaiting)
  ON_UPDATE_COMMAND_UI(IDM_ATTRIBUTE_REPLACE, OnUpdateWaiting)
  ON_UPDATE_COMMAND_UI(IDM_LIBRARY_MANAGER, OnUpdateWaiting)
  ON_UPDATE_COMMAND_UI(IDM_DOCUMENT_INFO, OnUpdateWaiting)
  ON_UPDATE_COMMAND_UI(IDM_FIND_SYMBOL, OnUpdateWaiting)
  ON_UPDATE_COMMAND_UI(IDM_FIND_NET, OnUpdateWaiting)
  // printing (PardoViewPrint.cpp).
  ON_COMMAND(IDM_FILE_PRINT, OnFilePrint)
  ON_COMMAND(IDM_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {
// Window class style bits, combined with the CS_ styles in PreCreateWindow.
constexpr UINT kByteAlignClient = 0x1000;
constexpr UINT kByteAlignWindow = 0x2000;
// The class of every editing view, registered once.
CString g_viewClass;
}  // namespace

CPardoView::CPardoView() {
  m_hCursorCross = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CROSSHAIR));
  if (m_hCursorCross == nullptr) m_hCursorCross = LoadCursor(nullptr, IDC_CROSS);
  m_hCursorArrow = LoadCursor(nullptr, IDC_ARROW);
  for (int i = 0; i < 9; ++i) {
    m_hPanCursors[i] = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PAN_CURSORS[i]));
    if (m_hPanCursors[i] == nullptr) m_hPanCursors[i] = LoadCursor(nullptr, IDC_SIZEALL);
  }
  // Starts the router without a sheet; SetSheet initialises it again with the real one.
  m_autoWire.Init(nullptr, this, &m_routeGrid);
  ResetFeedbackLists(FALSE);
  // Paired with RemoveSelectionPictureUser in the destructor.
  AddSelectionPictureUser();
}

CPardoView::~CPardoView() {
  RemoveSelectionPictureUser();
  // SetSheet registers the view even when it has no window, so this also covers a view that never
  // ran OnDestroy.
  SheetViews().Remove(this);
  DeletePendingRects();
  ClearRubberBand();
}

CPardoDoc* CPardoView::GetDocument() const {
  // m_pDoc is filled in OnCreate; until then the document comes from the base class, and is null
  // if it is of another type.
  return m_pDoc != nullptr ? m_pDoc : dynamic_cast<CPardoDoc*>(m_pDocument);
}

void CPardoView::SetSheet(CSheet* sheet) {
  // Edit mode ends while m_pSheet still names the old sheet, so nothing begun there carries over
  // to the new one.
  if (m_hWnd != nullptr) ResetEditMode();
  m_autoWire.ClearRequests();
  m_pSheet = sheet;
  m_autoWire.Init(sheet, this, &m_routeGrid);
  SheetViews().Set(this, sheet);
  ResetFeedbackLists(FALSE);
  m_bLastBoxValid = FALSE;
  m_pNewNet.reset();
  m_nNetNumber = -1;
  // A cached zoom of 0 differs from any other zoom, so the next OnPrepareDC sets the scroll
  // positions and the bird's-eye frame again even when both sheets share the same origin.
  m_nCachedZoom = 0;
  if (m_hWnd != nullptr) {
    UpdateScrollBars();
    Invalidate(TRUE);
  }
}

CNet* CPardoView::GetCurrentNet() const {
  // A net still held by the view comes before the document's nets. Otherwise the number is looked
  // up, and a negative one means no net.
  if (m_pNewNet) return m_pNewNet.get();
  CPardoDoc* doc = GetDocument();
  if (m_nNetNumber < 0 || doc == nullptr) return nullptr;
  return doc->FindNetByNumber(m_nNetNumber);
}

std::unique_ptr<CNet> CPardoView::TakeNewNet() {
  // The caller becomes the owner. The number stays behind, so GetCurrentNet can find the net by it
  // once the document holds it.
  if (m_pNewNet) m_nNetNumber = m_pNewNet->GetNumber();
  return std::move(m_pNewNet);
}

// --- Creation ---

BOOL CPardoView::PreCreateWindow(CREATESTRUCT& cs) {
  if (g_viewClass.IsEmpty())
    g_viewClass = AfxRegisterWndClass(kByteAlignWindow | kByteAlignClient | CS_SAVEBITS | CS_DBLCLKS,
                                      nullptr, nullptr, nullptr);
  // The structure only points into g_viewClass, so that string has to outlive the window's
  // creation.
  cs.lpszClass = g_viewClass.GetString();
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CView::PreCreateWindow(cs);
}

int CPardoView::OnCreate(LPCREATESTRUCT cs) {
  // Returning -1 here or below makes the window creation fail.
  if (CView::OnCreate(cs) == -1) return -1;
  if (auto* doc = dynamic_cast<CPardoDoc*>(m_pDocument)) m_pDoc = doc;
  // A sheet chosen before the window existed is kept; otherwise the document's first one is shown.
  if (m_pSheet == nullptr && m_pDoc != nullptr) SetSheet(m_pDoc->GetSheet(0));
  if (!m_dropTarget.Register(this)) return -1;
  // The main frame's menus follow the new view.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_INITMENU);
  return 0;
}

void CPardoView::OnInitialUpdate() {
  ShowScrollBar(SB_BOTH, TRUE);
  UpdateScrollBars();
  CView::OnInitialUpdate();
  m_pSelectedItem = nullptr;
}

// Sender and hint are ignored: any update from the document repaints the whole window.
void CPardoView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

BOOL CPardoView::IsSelected(const CObject* item) const {
  // Compares addresses only, and null never counts as selected.
  return item != nullptr && item == reinterpret_cast<const CObject*>(m_pSelectedItem);
}

// Losing the activation ends the current edit mode, so a half-done action does not wait in a view
// the user has left.
void CPardoView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  if (activate)
    ActivateDocument();
  else
    ResetEditMode();
  CView::OnActivateView(activate, activated, deactivated);
}

void CPardoView::OnSetFocus(CWnd* old) {
  CView::OnSetFocus(old);
  // The frame's sheet selection and the bird's-eye view follow the focus, and the trace log takes
  // corner 0 of this sheet's frame as its origin.
  ViewFrame().SelectSheet(m_pSheet);
  ViewFrame().SetBirdsEyeSheet(this);
  if (m_pSheet != nullptr) {
    const CDrawPoint& corner = m_pSheet->GetFrameRect().GetPoint(0);
    Shell().TraceLog().SetOrigin(CPoint(corner.x, corner.y));
  }
}

void CPardoView::OnKillFocus(CWnd* next) { CWnd::OnKillFocus(next); }

void CPardoView::OnDestroy() {
  ActivateDocument();
  // An open text edit is dropped, not written back, and this happens while the window still
  // exists.
  m_inPlaceEdit.Finish(FALSE);
  CView::OnDestroy();
  HideNetTip(TRUE);
  KillTimer(kTimerNetTip);
  StopScrolling();
  KillTimer(kTimerPlacement);
  SheetViews().Remove(this);
}

// --- Mapping ---

void CPardoView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  CView::OnPrepareDC(dc, info);
  // A printer DC gets its mapping from PreparePrinterDC, and the sheet's zoom and scroll origin
  // stay untouched.
  if (dc != nullptr && dc->IsPrinting()) {  // printing
    PreparePrinterDC(dc, info);
    return;
  }
  if (m_pSheet == nullptr || dc == nullptr) return;
  const int zoom = m_pSheet->GetZoom();
  dc->SetBkMode(OPAQUE);
  dc->SetMapMode(MM_ISOTROPIC);
  dc->SetWindowExt(viewmath::kUnitsPerInch, viewmath::kUnitsPerInch);
  const int lpx = dc->GetDeviceCaps(LOGPIXELSX);
  const int lpy = dc->GetDeviceCaps(LOGPIXELSY);
  // The negative height makes y grow upwards on the sheet. That is why the vertical scroll
  // position below is -origin.y.
  dc->SetViewportExt(viewmath::ViewportExtent(lpx, zoom), -viewmath::ViewportExtent(lpy, zoom));
  // Alignment reads the extents back from the DC, so it must follow the calls above. The result is
  // stored in the sheet, so that the sheet, the DC and the scroll bars agree on one origin.
  CPoint origin = AlignOriginToPixels(m_pSheet->GetScrollOrigin(), dc);
  m_pSheet->SetScrollOrigin(origin);
  // This runs for each DC prepared, so the scroll bars and the bird's-eye frame are touched only
  // after a real change.
  if (origin != m_ptCachedOrigin || zoom != m_nCachedZoom) {
    if (m_hWnd != nullptr && !dc->IsPrinting()) {
      SetScrollPos(SB_HORZ, origin.x, TRUE);
      SetScrollPos(SB_VERT, -origin.y, TRUE);
    }
    m_ptCachedOrigin = origin;
    m_nCachedZoom = zoom;
    ViewFrame().RedrawBirdsEyeFrame();
  }
  dc->SetWindowOrg(origin.x, origin.y);
  const CColorInfo* background = Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND);
  if (background != nullptr) dc->SetBkColor(background->GetColor());
  // Stays set until OnDraw has finished a screen paint.
  m_bMappingChanged = TRUE;
}

int CPardoView::MappedZoom() const { return m_pSheet != nullptr ? m_pSheet->GetZoom() : 100; }

CPoint CPardoView::AlignOriginToPixels(CPoint origin, CDC* dc) {
  CSize window = dc->GetWindowExt();
  CSize viewport = dc->GetViewportExt();
  // Finds the smallest step in sheet units that is a whole number of pixels. With 1000 units to 96
  // pixels, reduced to 125 to 12, an origin on a multiple of 125 falls exactly on a pixel. An axis
  // without viewport extent is left alone.
  int wx = window.cx, vx = viewport.cx, wy = window.cy, vy = viewport.cy;
  viewmath::ReduceExtents(wx, vx);
  viewmath::ReduceExtents(wy, vy);
  if (vx != 0) origin.x = viewmath::AlignCoord(origin.x, std::abs(wx));
  if (vy != 0) origin.y = viewmath::AlignCoord(origin.y, std::abs(wy));
  return origin;
}

CPoint CPardoView::ClampOrigin(CPoint origin, CDC* dc) {
  if (m_pSheet == nullptr) return origin;
  CRect client;
  GetClientRect(&client);
  CSize size(client.Width(), client.Height());
  // The DC must already carry the sheet's mapping, as the client size is turned into sheet units
  // here to be compared with the frame.
  dc->DPtoLP(&size);
  const CRect frame = m_pSheet->GetFrameRect().GetRect();
  const CPoint limited =
      viewmath::ClampOrigin(origin, frame.Width(), frame.Height(), size.cx, size.cy);
  // A limit may fall between two pixels, so the origin is aligned again after clamping.
  return AlignOriginToPixels(limited, dc);
}

// --- Painting ---

void CPardoView::OnPaint() {
  // The feedback is XOR on the window's pixels: it leaves before the
  // paint covers them and comes back afterwards.
  UpdateFeedbackVisibility(FALSE);
  // Set before the paint DC is made, because beginning the paint can send WM_ERASEBKGND.
  // OnEraseBkgnd then leaves the feedback alone and does not switch it a second time.
  m_bPainting = true;
  {
    // The inner block ends the paint DC, and with it the clipping to the update region, before the
    // feedback is drawn again.
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
  }
  m_bPainting = false;
  UpdateFeedbackVisibility(TRUE);
  SetFeedbackBits(kFbCross, TRUE);
}

void CPardoView::OnDraw(CDC* dc) {
  CViewFrame& frame = ViewFrame();
  // Remembered so that the sheet on show can be put back into m_pSheet at the end of a printed
  // page.
  CSheet* const shownSheet = m_pSheet;
  if (dc->IsPrinting() && !BeginPrintDraw()) return;  // printing
  if (!dc->IsPrinting() && frame.GetAddInReload()) {
    // Cleared before loading, so a paint that arrives during the load does not start it again.
    frame.SetAddInReload(FALSE);
    frame.LoadAddIns();
  }
  if (m_bFirstPaint && !dc->IsPrinting() && m_hWnd != nullptr) {
    CRect client;
    GetClientRect(&client);
    client.bottom -= 1;
    dc->DPtoLP(&client);
    // Changes the cached origin just before OnPrepareDC. If it then differs from the sheet's
    // origin, the scroll bars and the bird's-eye frame are set for this first paint.
    m_ptCachedOrigin = CPoint(0, client.bottom - client.top);
    m_bFirstPaint = FALSE;
    OnPrepareDC(dc);
    frame.RedrawBirdsEye();
    frame.SelectSheet(m_pSheet);
  }
  if (m_nDisplayMode == kDisplayRoutingGrid) {
    PaintRoutingGrid(dc);
  } else if (m_pSheet != nullptr) {
    CPardoDoc* doc = m_pSheet->GetDocument();
    // The scope ties the drawing object to this DC, and the flags set on it below must be in place
    // before the sheet draws.
    CSchemaDrawScope scope(dc, doc);
    CSchemaDraw& draw = scope.Draw();
    draw.m_bPrinting = dc->IsPrinting() ? true : false;
    if (dc->IsPrinting()) draw.SetNoColor(!m_bColorPrint);  // printing
    draw.m_bFloatingSelection = m_nDrawMode == kDrawFloating;
    draw.m_pActiveVariant = doc != nullptr ? doc->GetActiveVariant() : nullptr;
    const CPreferences& prefs = Shell().Preferences();
    if (prefs.VisualGrid && !dc->IsPrinting()) {
      CSize grid(prefs.VisualGridSize, prefs.VisualGridSize);
      dc->LPtoDP(&grid);
      // A grid finer than 8 pixels is not drawn: a spacing of 8 shows the grid, one of 7 puts a
      // message in the status line instead.
      if (std::abs(grid.cx) >= 8) {
        draw.DrawVisibleGrid();
      } else {
        CString text;
        text.LoadString(IDS_GRID_TOO_DENSE);
        frame.SetStatusText(text);
      }
    }
    m_pSheet->Draw(&draw, 0);
    // After the sheet, a white line is drawn around the whole signed 16-bit range, from -32768 to
    // 32767 on both axes.
    draw.SelectPen(PS_SOLID, 1, RGB(255, 255, 255));
    draw.MoveTo(-32768, -32768);
    draw.LineTo(32767, -32768);
    draw.LineTo(32767, 32767);
    draw.LineTo(-32768, 32767);
    draw.LineTo(-32768, -32768);
  }
  if (!dc->IsPrinting()) m_bMappingChanged = FALSE;
  if (dc->IsPrinting()) m_pSheet = shownSheet;  // printing
}

void CPardoView::PaintRoutingGrid(CDC* dc) {
  CGridDebugDraw grid;
  grid.Draw(dc, &m_routeGrid);
}

void CPardoView::ShowRoutingGridNow() {
  // The mode stays on after this call, so later paints show the routing grid as well. UpdateWindow
  // paints now and does not wait for the message queue.
  m_nDisplayMode = kDisplayRoutingGrid;
  Invalidate(TRUE);
  UpdateWindow();
}

BOOL CPardoView::OnEraseBkgnd(CDC* dc) {
  const CColorInfo* background = Shell().Colors().GetColorByID(VL_COLOR_BACKGROUND);
  const COLORREF color = background != nullptr ? background->GetColor() : RGB(0, 0, 0);
  CRect client;
  GetClientRect(&client);
  // Within a paint the feedback is off already and comes back after it.
  if (!m_bPainting) UpdateFeedbackVisibility(FALSE);
  // Without a DC from the caller the view fills through one of its own.
  if (dc != nullptr) {
    dc->FillSolidRect(&client, color);
  } else {
    CClientDC own(this);
    own.FillSolidRect(&client, color);
  }
  if (!m_bPainting) UpdateFeedbackVisibility(TRUE);
  // TRUE tells Windows that the background is done.
  return TRUE;
}

void CPardoView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // Kept in pixels; scrolling, centring and zooming read this copy and do not ask the window
  // again.
  m_sizeClient = CSize(cx, cy);
  ViewFrame().RedrawBirdsEyeFrame();
  UpdateScrollBars();
}

// --- Scrolling ---

BOOL CPardoView::ScrollTo(int x, int y, CDC* dc) {
  if (m_pSheet == nullptr) return FALSE;
  const CPoint origin = ClampOrigin(CPoint(x, y), dc);
  const CPoint old = m_pSheet->GetScrollOrigin();
  // At the edge of the sheet the clamped origin equals the old one, so nothing moves and FALSE is
  // returned.
  if (origin == old) return FALSE;
  SetCursor(m_hCursorArrow);
  // The shift in pixels under the current mapping.
  CPoint from = old, to = origin;
  // Both points go through the DC's mapping, which still has the old origin.
  dc->LPtoDP(&from);
  dc->LPtoDP(&to);
  m_pSheet->SetScrollOrigin(origin);
  // The picture moves against the origin: if the new origin lies 40 pixels to the right, from.x -
  // to.x is -40 and the content shifts left. UpdateWindow then fills the uncovered strip at once.
  ScrollWindow(from.x - to.x, from.y - to.y);
  m_bScrolled = TRUE;
  UpdateWindow();
  return TRUE;
}

void CPardoView::StartTimerMs(UINT id, int ms) {
  // The original system's minimum timer interval.
  SetTimer(id, static_cast<UINT>(ms < 10 ? 10 : ms));
}

bool CPardoView::BeginScrollStep(CDC& dc, CSize& client) {
  // The DC leaves here prepared, and EndScrollStep relies on that. The client size comes back in
  // sheet units and positive on both axes, so the callers can take fractions of it.
  OnPrepareDC(&dc);
  client = m_sizeClient;
  dc.DPtoLP(&client);
  client.cx = std::abs(client.cx);
  client.cy = std::abs(client.cy);
  // Steps are paced: while the timer waits, further steps are dropped.
  if (m_scrollTimerRunning) return false;
  // Until the flag is cleared again, as StopScrolling does, each further call returns false.
  m_nScrollTimer = kTimerScroll;
  m_scrollTimerRunning = true;
  StartTimerMs(kTimerScroll, Shell().Preferences().ScrollDelay);
  return true;
}

void CPardoView::EndScrollStep(CDC& dc, const CPoint& origin) {
  // ScrollWindow copies pixels, so feedback left on would be carried along and its next XOR would
  // miss it.
  UpdateFeedbackVisibility(FALSE);
  ScrollTo(origin.x, origin.y, &dc);
  UpdateFeedbackVisibility(TRUE);
  m_bScrolled = FALSE;
}

void CPardoView::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  if (m_pSheet == nullptr) return;
  CClientDC dc(this);
  CSize client;
  if (!BeginScrollStep(dc, client)) return;
  CPoint origin = m_pSheet->GetScrollOrigin();
  // A line step is a tenth of the visible width and a page step the whole of it: with 2000 units
  // in view, 200 or 2000. Overshoot is harmless because ScrollTo clamps. Other codes leave the
  // origin as it is, so nothing scrolls.
  switch (code) {
    case SB_LINELEFT: origin.x -= client.cx / 10; break;
    case SB_LINERIGHT: origin.x += client.cx / 10; break;
    case SB_PAGELEFT: origin.x -= client.cx; break;
    case SB_PAGERIGHT: origin.x += client.cx; break;
    // The thumb's position is already in sheet units, as OnPrepareDC sets it from origin.x.
    case SB_THUMBTRACK: origin.x = static_cast<int>(pos); break;
    default: break;
  }
  EndScrollStep(dc, origin);
}

void CPardoView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  if (m_pSheet == nullptr) return;
  CClientDC dc(this);
  CSize client;
  if (!BeginScrollStep(dc, client)) return;
  CPoint origin = m_pSheet->GetScrollOrigin();
  // Signs are opposite to OnHScroll, since y grows upwards: moving up adds to the origin. The
  // thumb's position is negated to match the -origin.y that OnPrepareDC stores.
  switch (code) {
    case SB_LINEUP: origin.y += client.cy / 10; break;
    case SB_LINEDOWN: origin.y -= client.cy / 10; break;
    case SB_PAGEUP: origin.y += client.cy; break;
    case SB_PAGEDOWN: origin.y -= client.cy; break;
    case SB_THUMBTRACK: origin.y = -static_cast<int>(pos); break;
    default: break;
  }
  EndScrollStep(dc, origin);
}

void CPardoView::StopScrolling() {
  // The timer can be killed only while there is a window; the flag and the number are reset in
  // either case.
  if (m_scrollTimerRunning && m_hWnd != nullptr) KillTimer(kTimerScroll);
  m_scrollTimerRunning = false;
  m_nScrollTimer = 0;
  // Only automatic scrolling saved a mode; a scroll bar's pacing did not.
  if (m_nDrawMode == kDrawAutoScroll) {
    m_nDrawMode = m_nSavedDrawMode;
    m_nSavedDrawMode = 0;
  }
}

// --- Zoom ---

void CPardoView::CenterOnPoint() {
  if (m_pSheet == nullptr) return;
  // The edit box lies over its text in window pixels, so an open edit is written back before the
  // view shifts.
  m_inPlaceEdit.Finish(TRUE);
  CClientDC dc(this);
  OnPrepareDC(&dc);
  CPoint centre(m_sizeClient.cx / 2, m_sizeClient.cy / 2);
  dc.DPtoLP(&centre);
  const CPoint old = m_pSheet->GetScrollOrigin();
  // The result is formed in long long and cut to the int range, so an origin near the limit stays
  // there and does not wrap to the far side.
  auto sat = [](long long v) {
    return static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
  };
  // Moves the origin by the distance from the window's centre to m_ptCurrent: with origin 0,
  // centre 500 and point 800, the new x is 0 - (500 - 800) = 300. Repainting is left to the
  // caller.
  CPoint origin(sat(static_cast<long long>(old.x) - (centre.x - m_ptCurrent.x)),
                sat(static_cast<long long>(old.y) - (centre.y - m_ptCurrent.y)));
  m_pSheet->SetScrollOrigin(ClampOrigin(origin, &dc));
  UpdateScrollBars();
}

void CPardoView::ComputeZoomForRect(int x1, int y1, int x2, int y2, int& zoom, CPoint& origin) {
  // The corners may come in any order. The origin is the upper left one, and as y grows upwards
  // that means the larger y: (100, 50) and (300, 200) give (100, 200). Only the results are set
  // here; the sheet is not changed.
  origin = CPoint(x1 < x2 ? x1 : x2, y1 > y2 ? y1 : y2);
  CClientDC dc(this);
  const int lpx = dc.GetDeviceCaps(LOGPIXELSX);
  const int lpy = dc.GetDeviceCaps(LOGPIXELSY);
  zoom = viewmath::ZoomForBox(x1 - x2, y1 - y2, m_sizeClient.cx, m_sizeClient.cy, lpx, lpy);
}

void CPardoView::ZoomToRect(int x1, int y1, int x2, int y2) {
  if (m_pSheet == nullptr) return;
  m_inPlaceEdit.Finish(TRUE);
  int zoom = 100;
  CPoint origin;
  ComputeZoomForRect(x1, y1, x2, y2, zoom, origin);
  // Zoom and origin are stored together, without ClampOrigin, so a box may reach past the sheet's
  // frame. The callers invalidate the window themselves.
  m_pSheet->SetZoom(zoom);
  m_pSheet->SetScrollOrigin(origin);
  UpdateScrollBars();
}

void CPardoView::ZoomToSheet() {
  if (m_pSheet == nullptr) return;
  const CVlRect& frame = m_pSheet->GetFrameRect();
  const CDrawPoint& first = frame.GetPoint(0);
  const CDrawPoint& third = frame.GetPoint(2);
  // Corners 0 and 2 lie opposite each other; the first moves left and down by 100 units and the
  // third right and up, which leaves a margin around the frame.
  ZoomToRect(first.x - 100, first.y - 100, third.x + 100, third.y + 100);
  Invalidate(TRUE);
}

void CPardoView::FinishZoomWindow() {
  ZoomToRect(m_ptAnchor.x, m_ptAnchor.y, m_ptEnd.x, m_ptEnd.y);
  Invalidate(TRUE);
}

BOOL CPardoView::ZoomToObject(const CRect& rect) {
  if (m_pSheet == nullptr) return FALSE;
  CRect r = rect;
  // Needed before the halves are taken: with top and bottom swapped the height is negative, and
  // the box would shrink where it should grow.
  r.NormalizeRect();
  const int hw = r.Width() / 2, hh = r.Height() / 2;
  // Half the object's size is added on each side, so it fills about half the view: 100 to 300
  // becomes 0 to 400.
  ZoomToRect(r.left - hw, r.top - hh, r.right + hw, r.bottom + hh);
  Invalidate(TRUE);
  return TRUE;
}

void CPardoView::ZoomStep(BOOL in, BOOL aboutPointer) {
  if (m_pSheet == nullptr) return;
  const int zoom = m_pSheet->GetZoom();
  const int next = in ? viewmath::ZoomIn(zoom) : viewmath::ZoomOut(zoom);
  // At the end of the zoom range the step returns the same value, and neither the view nor the
  // pointer moves.
  if (next == zoom) return;
  if (!aboutPointer) {
    CClientDC dc(this);
    // The centre is converted under the old zoom, so the point in the middle now is the one that
    // stays there. For a step about the pointer, m_ptCurrent is used as it stands.
    OnPrepareDC(&dc);
    CPoint centre(m_sizeClient.cx / 2, m_sizeClient.cy / 2);
    dc.DPtoLP(&centre);
    m_ptCurrent = centre;
  }
  // The new zoom goes in before CenterOnPoint, which prepares its DC from it and measures the
  // distance in the new scale.
  m_pSheet->SetZoom(next);
  CenterOnPoint();
  Invalidate(TRUE);
  if (aboutPointer) {
    // The pointer follows the point to the centre; where the system
    // cannot move it, the view still runs its move at the new place.
    CPoint centre(m_sizeClient.cx / 2, m_sizeClient.cy / 2);
    CPoint screen = centre;
    ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    OnMouseMove(0, centre);
  }
}

void CPardoView::GetVisibleRect(CRect& rect) {
  CClientDC dc(this);
  OnPrepareDC(&dc);
  GetClientRect(&rect);
  // With y growing upwards, the result has its top above its bottom in value; a caller that needs
  // an ordinary rectangle has to normalise it.
  dc.DPtoLP(&rect);
}

void CPardoView::OnZoomFull() { ZoomToSheet(); }
// The two key commands zoom about the pointer, the other two about the middle of the window.
void CPardoView::OnZoomInPointer() { ZoomStep(TRUE, TRUE); }
void CPardoView::OnZoomOutPointer() { ZoomStep(FALSE, TRUE); }
void CPardoView::OnZoomInCentre() { ZoomStep(TRUE, FALSE); }
void CPardoView::OnZoomOutCentre() { ZoomStep(FALSE, FALSE); }

void CPardoView::OnZoomWindow() {
  if (!CheckShapeEdit()) return;
  // A running action is ended before the new one is set up, as both use m_nAction and m_nDrawMode.
  // From here on the view is in box mode, and FinishZoomWindow zooms to the box once it has been
  // drawn.
  EndAction(TRUE);
  m_nAction = kActZoomWindow;
  m_nDrawMode = kDrawBox;
}

void CPardoView::OnRedraw() {
  ViewFrame().SelectSheet(m_pSheet);
  // A redraw also brings m_ptCurrent to the middle of the window, and the pointer is moved there
  // after it.
  CenterOnPoint();
  // RDW_UPDATENOW paints before this call returns, so the mouse move below works on the finished
  // picture.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CPoint centre(m_sizeClient.cx / 2, m_sizeClient.cy / 2);
  CPoint screen = centre;
  ClientToScreen(&screen);
  SetCursorPos(screen.x, screen.y);
  OnMouseMove(0, centre);
}

void CPardoView::OnCancel() { EndAction(FALSE); }

// --- Invalidation ---

void CPardoView::InvalidateObjectRect(const CRect& rect) {
  CRect r = rect;
  // InflateRect widens only a rectangle whose top is below its bottom in value; one the other way
  // round would lose height.
  r.NormalizeRect();
  r.InflateRect(25, 25);
  // The bird's-eye view is told first, so it follows the change even when this view has no window.
  ViewFrame().InvalidateBirdsEyeRect(r);
  if (m_hWnd == nullptr) return;
  const CRect device = SheetToDevice(r);
  InvalidateRect(&device, TRUE);
}

void CPardoView::InvalidateObjectRect(CWnd* window, const CRect& rect) {
  // A null window or one of another class is passed over.
  if (auto* view = dynamic_cast<CPardoView*>(window)) view->InvalidateObjectRect(rect);
}

void CPardoView::InvalidatePendingRects() {
  ViewFrame().InvalidateBirdsEyeObjects(m_pendingRects);
  if (m_hWnd != nullptr && m_pendingRects.GetSize() > 0) {
    // Invalidating each rectangle invalidates their union.
    CClientDC dc(this);
    OnPrepareDC(&dc);
    for (INT_PTR i = 0; i < m_pendingRects.GetSize(); ++i) {
      CRect r = static_cast<CVlRect*>(m_pendingRects.GetAt(i))->GetRect();
      r.InflateRect(25, 25);
      dc.LPtoDP(&r);
      // The upward y axis swaps top and bottom in the conversion, and an inverted rectangle would
      // count as empty when invalidated.
      r.NormalizeRect();
      InvalidateRect(&r, TRUE);
    }
  }
  // The list is emptied even without a window, so old areas do not pile up until one exists.
  DeletePendingRects();
}

void CPardoView::RepaintAreas(CPtrArray& areas) {
  // Takes over the rectangles themselves, which must be CVlRect objects made with new. The
  // caller's array is emptied so that nobody deletes them twice.
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) m_pendingRects.Add(areas.GetAt(i));
  areas.RemoveAll();
  InvalidatePendingRects();
}

void CPardoView::DeletePendingRects() {
  for (INT_PTR i = 0; i < m_pendingRects.GetSize(); ++i)
    delete static_cast<CVlRect*>(m_pendingRects.GetAt(i));
  m_pendingRects.RemoveAll();
}

