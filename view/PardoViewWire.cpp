// Wire, bus and remark-shape clicks; wire/bus and line-mode switching; the
// router's preparation from a wire's start; the drawing-tool commands.
#include <cmath>
#include <memory>
#include <vector>

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/VlArc.h"
#include "model/VlAttribute.h"
#include "model/VlLine.h"
#include "model/VlRect.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/SheetArc.h"
#include "sheet/SheetLine.h"
#include "sheet/SheetRect.h"
#include "sheet/Wire.h"
#include "view/NetNameDlg.h"
#include "view/PardoView.h"
#include "view/ViewFrame.h"

namespace {

// The net a placed line's first point ended up in (merges may have
// replaced the one it was placed with).
CNet* NetOfLine(const CWire* line) {
  // Null for a missing line or one without a first connection, so callers can pass on whatever the
  // sheet answered.
  if (line == nullptr) return nullptr;
  CConnection* first = line->GetConnection(0);
  return first != nullptr ? first->GetNet() : nullptr;
}

// The text goes in as an argument to "%s", so a percent sign in it is not read as a format.
void WriteTrace(const char* text) {
  CTraceLog& trace = Shell().TraceLog();
  if (trace.IsOpen()) trace.Write("%s", text);
}

}  // namespace

void CPardoView::InvalidateLine(const CWire* line) {
  if (line != nullptr) InvalidateObjectRect(line->GetBoundingRect().GetRect());
}

// The segments from the segment end to the snapped pointer and on to the
// snap target, never cutting. `place` places one segment and answers the
// sheet's copy (or the floating line when the sheet took none), null when
// refused.
template <class Place>
static void PlaceSnapSegments(CPardoView& view, const CPoint* snap, Place place) {
  // Without a snap target m_ptEnd keeps its value; with one it ends up at the target, even when a
  // piece was refused. Example: end (100,0), pointer (100,50) and target (110,50) give the pieces
  // (100,0)-(100,50) and (100,50)-(110,50), the second tried only after the first was placed.
  if (snap == nullptr) return;
  const CPoint pointer = view.GetCurrentPoint();
  const CPoint target = *snap;
  // With the end already at the pointer one piece remains, or none when the pointer is on the
  // target, so no piece of zero length is placed.
  if (view.m_ptEnd == pointer) {
    if (pointer != target) place(pointer, target);
  } else if (place(view.m_ptEnd, pointer) && pointer != target) {
    place(pointer, target);
  }
  view.m_ptEnd = target;
}

// Places what was drawn from the anchor and moves the anchor on, so that the next segment starts
// there. The answer combines two facts: 0 is a label on a segment ending on a bus, 1 a label
// elsewhere, 2 a bus end without a label, 3 neither. 3 also answers a missing sheet or a busy
// router, before any feedback is hidden.
int CPardoView::FinishWireSegment(CVlText*& label) {
  label = nullptr;
  if (m_pSheet == nullptr || m_routeGrid.IsBusy()) return 3;
  CPardoDoc* doc = GetDocument();
  // Read before the feedback goes: hiding it takes the snap mark away.
  const CPoint snapTarget = m_ptSnapTarget;
  const CPoint* snap = m_bSnapTargetValid ? &snapTarget : nullptr;
  if (m_hWnd != nullptr) KillTimer(kTimerNetTip);
  HideNetTip(FALSE);
  UpdateFeedbackVisibility(FALSE);

  // The bus tests and the next anchor use the snap target, while the drawn segment stops at
  // m_ptEnd; PlaceSnapSegments bridges the gap.
  const CPoint end = snap != nullptr ? *snap : m_ptEnd;
  CWire floating;
  floating.SetLine(m_ptAnchor.x, m_ptAnchor.y, m_ptEnd.x, m_ptEnd.y);

  CNet* net = nullptr;
  std::unique_ptr<CVlAttribute> pending;
  BOOL endedOnBus = FALSE;
  // With either end on a bus the net comes from the dialog instead of the sheet. Cancel, or OK
  // without a net, leaves `net` null, and then no wire is placed.
  if (m_pSheet->IsBusAt(m_ptAnchor) || m_pSheet->IsBusAt(end)) {
    CNetNameDlg dialog(this);
    dialog.m_pSheet = m_pSheet;
    dialog.m_strNetName = ProposeBusTapName(m_strLastBusTap);
    if (dialog.DoModal() == IDOK && dialog.m_pNet != nullptr) {
      m_strLastBusTap = dialog.m_strNetName;
      net = dialog.m_pNet;
      // Only prepared here: the attribute needs a placed wire to hang on, which is known further
      // down.
      pending = std::make_unique<CVlAttribute>();
      pending->SetKeywordAndType("QS_NETNAME", QS_NETNAME);
      pending->SetText(net->GetName());
    }
    endedOnBus = m_pSheet->IsBusAt(end);
  } else {
    net = m_pSheet->GetNetForNewWire(&floating, nullptr);
  }

  CWire* receiver = nullptr;
  if (net == nullptr) {
    if (m_nDrawMode == kDrawAutoWire) SetFeedbackBits(kFbBand, TRUE);
  } else {
    // The sheet's net from here on: the view's unplaced one is dropped.
    m_pNewNet.reset();
    m_nNetNumber = net->GetNumber();
    // Shared by both branches below. When the sheet accepts a wire but hands none back, the
    // floating piece gives the area to repaint. After each success m_nNetNumber follows the net
    // the wire ended up in, so the next piece of a path is placed with that one.
    auto place = [&](const CPoint& a, const CPoint& b, BOOL noCut, CWire** placed) {
      CWire piece;
      piece.SetLine(a.x, a.y, b.x, b.y);
      // By number: a merge may delete the net placed with before.
      CNet* current = doc != nullptr ? doc->FindNetByNumber(m_nNetNumber) : nullptr;
      *placed = nullptr;
      const int result = current != nullptr ? m_pSheet->PlaceWire(&piece, current, placed, noCut) : 0;
      if (result) {
        InvalidateLine(*placed != nullptr ? *placed : &piece);
        if (CNet* after = NetOfLine(*placed)) m_nNetNumber = after->GetNumber();
      }
      return result;
    };
    // Two points on one wire skip the router and take the straight branch.
    if (m_nDrawMode == kDrawAutoWire && !m_routeGrid.IsBusy() && !BothOnOneWire(m_ptAnchor, end)) {
      CPoint pathEnd = end;
      std::vector<CPoint> path;
      m_routeGrid.GetPath(pathEnd, path);
      // A path of four points places three wires, and one with fewer than two points places none.
      // The first wire the sheet hands back becomes the one that carries the label.
      for (size_t i = 1; i < path.size(); ++i) {
        CWire* placed = nullptr;
        place(path[i - 1], path[i], TRUE, &placed);
        if (receiver == nullptr) receiver = placed;
      }
      m_ptAnchor = pathEnd;
      // The router is fed again from the new anchor, since the wires just placed have changed the
      // sheet. If that fails the action counts as not started.
      if (!PrepareAutoWire(m_ptAnchor)) m_bActionStarted = FALSE;
    } else {
      CWire* placed = nullptr;
      // Only a segment that reaches the pointer may cut; when m_ptEnd differs from m_ptCurrent the
      // wire is placed with noCut set.
      const BOOL mayCut = m_ptEnd == m_ptCurrent;
      const int result = place(m_ptAnchor, m_ptEnd, !mayCut, &placed);
      receiver = placed;
      if (placed != nullptr) {
        PlaceSnapSegments(*this, snap, [&](const CPoint& a, const CPoint& b) {
          CWire* extra = nullptr;
          return place(a, b, TRUE, &extra) != 0;
        });
      }
      if (result) m_ptAnchor = end;
      if (m_nDrawMode == kDrawAutoWire && !m_routeGrid.IsBusy() && !PrepareAutoWire(m_ptAnchor))
        m_bActionStarted = FALSE;
    }
  }

  // The label goes to the middle of the wire as the sheet holds it: (0,0)-(100,50) gives (50,25).
  // `pending` stays owned here and is destroyed on return, so `label` takes the pointer
  // AddAttribute answers and not `pending` itself.
  if (pending && receiver != nullptr) {
    const CVlLine& line = receiver->GetLine();
    const CPoint a(line.GetPoint(0).x, line.GetPoint(0).y);
    const CPoint b(line.GetPoint(1).x, line.GetPoint(1).y);
    pending->SetPosition((a.x + b.x) / 2, (a.y + b.y) / 2);
    label = receiver->AddAttribute(pending.get());
    if (label != nullptr) {
      InvalidateObjectRect(label->GetBoundingRect().GetRect());
      if (doc != nullptr) doc->RebuildLabelIndex();
    }
  }
  // Undoes the hiding at the top; every path after that point comes through here, so a new early
  // return in between would leave the feedback hidden.
  UpdateFeedbackVisibility(TRUE);
  if (label != nullptr) return endedOnBus ? 0 : 1;
  return endedOnBus ? 2 : 3;
}

void CPardoView::FinishBusSegment() {
  if (m_pSheet == nullptr || m_routeGrid.IsBusy()) return;
  const CPoint snapTarget = m_ptSnapTarget;
  const CPoint* snap = m_bSnapTargetValid ? &snapTarget : nullptr;
  CBus floating;
  floating.SetLine(m_ptAnchor.x, m_ptAnchor.y, m_ptEnd.x, m_ptEnd.y);
  CWire* placed = nullptr;
  // A refused main segment leaves the anchor where it was and skips the snap pieces.
  if (!m_pSheet->PlaceBus(&floating, &placed, m_ptEnd == m_ptCurrent ? FALSE : TRUE)) return;
  InvalidateLine(placed != nullptr ? placed : &floating);
  PlaceSnapSegments(*this, snap, [&](const CPoint& a, const CPoint& b) {
    CBus piece;
    piece.SetLine(a.x, a.y, b.x, b.y);
    CWire* extra = nullptr;
    if (!m_pSheet->PlaceBus(&piece, &extra, TRUE)) return false;
    InvalidateLine(extra != nullptr ? extra : &piece);
    return true;
  });
  // PlaceSnapSegments has moved m_ptEnd to the snap target by now, so the next bus segment starts
  // at the target.
  m_ptAnchor = m_ptEnd;
}

// --- Remark shapes: placed as drawn, untransformed ---

void CPardoView::PlaceRemark(std::unique_ptr<CSchemaPart> shape) {
  if (m_pSheet == nullptr || !shape) return;
  CObArray objects;
  // The array holds a bare pointer, so `shape` stays the owner until the sheet accepts it; a
  // refused shape is deleted on return.
  objects.Add(shape.get());
  // Read before the hand-over, because `shape` is null once released. The area is repainted and
  // the anchor moved whether or not the sheet accepted.
  const CRect area = shape->GetBoundingRect().GetRect();
  // The sheet takes the object into its store.
  if (m_pSheet->PlaceObjects(CPoint(0, 0), CPoint(0, 0), objects, 0)) shape.release();
  InvalidateObjectRect(area);
  m_ptAnchor = m_ptEnd;
}

void CPardoView::FinishRemarkLine() {
  // A new remark line's pen.
  auto line = std::make_unique<CSheetLine>();
  line->GetLine().Set(m_ptAnchor.x, m_ptAnchor.y, m_ptEnd.x, m_ptEnd.y);
  PlaceRemark(std::move(line));
}

void CPardoView::FinishRemarkArc() {
  // The arc runs between the anchor and the end; the square is needed only for its centre.
  const CRect square = GetArcCircle(m_ptAnchor, m_ptEnd, m_ptCurrent);
  const CPoint centre = square.CenterPoint();
  auto arc = std::make_unique<CSheetArc>();
  arc->GetArc().Set(m_ptAnchor.x, m_ptAnchor.y, m_ptEnd.x, m_ptEnd.y, centre.x, centre.y);
  m_bEndFixed = FALSE;
  PlaceRemark(std::move(arc));
}

void CPardoView::FinishRemarkCircle() {
  auto arc = std::make_unique<CSheetArc>();
  // The anchor is the centre, and start and end share one point on the rim: anchor (0,0) and end
  // (30,40) give a radius of 50.
  arc->GetArc().Set(m_ptEnd.x, m_ptEnd.y, m_ptEnd.x, m_ptEnd.y, m_ptAnchor.x, m_ptAnchor.y);
  m_bEndFixed = FALSE;
  PlaceRemark(std::move(arc));
}

void CPardoView::FinishRemarkRect() {
  auto rect = std::make_unique<CSheetRect>(CVlRect(m_ptAnchor.x, m_ptAnchor.y, m_ptEnd.x, m_ptEnd.y));
  PlaceRemark(std::move(rect));
}

// --- Line modes ---

BOOL CPardoView::PrepareAutoWire(const CPoint& point) {
  // The order matters: the grid is created over the sheet frame, filled from the sheet, given its
  // start and only then searched. FinishWireSegment later reads the path out with GetPath.
  if (m_pSheet == nullptr || m_routeGrid.IsBusy()) return FALSE;
  if (!m_routeGrid.Create(m_pSheet->GetFrameRect(), 25, point)) return FALSE;
  SetFeedbackBits(kFbBand, TRUE);
  m_routeGrid.SetFlood(TRUE);
  m_pSheet->FeedRouter(&m_routeGrid);
  CPoint start = point;
  m_routeGrid.SetStart(start, FALSE);
  // A start that no longer equals the point is refused, as the wire has to leave from the anchor
  // itself.
  if (start != point) return FALSE;
  m_routeGrid.Search(nullptr);
  m_routeGrid.SetFlood(FALSE);
  return TRUE;
}

// Works in two steps: first the swap between wire and bus, then the change of line mode. The swap
// happens only while the other of the two actions is running; with an unchanged mode the function
// ends after it.
void CPardoView::SetLineMode(BYTE mode, BOOL bus) {
  if (m_routeGrid.IsBusy()) return;
  const bool switching = (m_nAction == kActWire && bus) || (m_nAction == kActBus && !bus);
  if (switching && m_nDrawMode >= kDrawAutoWire && m_nDrawMode <= kDrawAnyAngle && m_pSheet) {
    // Read once, so that the start marks of the old and the new action are drawn with the same
    // code.
    const BYTE startCode = m_pSheet->GetConnectionCodeAt(m_ptAnchor);
    if (m_bActionStarted) DrawStartMark(m_nAction, startCode);
    UpdateFeedbackVisibility(FALSE);
    HideNetTip(FALSE);
    if (!bus) {
      // Without a current net the view holds an unplaced one of its own, which FinishWireSegment
      // drops once it has a net for the segment.
      if (GetCurrentNet() == nullptr && GetDocument() != nullptr) {
        m_pNewNet = std::make_unique<CNet>();
        m_pNewNet->SetNumber(GetDocument()->NewNetNumber(-1, -1));
        int counter = 0;
        m_pNewNet->SetName(GetDocument()->NewAutoNetName(counter));
      }
      m_nAction = kActWire;
    } else {
      m_nAction = kActBus;
      // A bus never routes.
      if (m_nDrawMode == kDrawAutoWire || mode == kDrawAutoWire) mode = kDrawOrtho;
    }
    UpdateFeedbackVisibility(TRUE);
    if (m_bActionStarted) DrawStartMark(m_nAction, startCode);
  }
  // A routed wire turned into a bus passes this test: `mode` is already kDrawOrtho while
  // m_nDrawMode is still kDrawAutoWire, and so the grid is released below.
  if (mode == m_nDrawMode) return;
  UpdateFeedbackVisibility(FALSE);
  HideNetTip(FALSE);
  if (m_nDrawMode == kDrawAutoWire) {
    m_routeGrid.Release();
    SetFeedbackBits(kFbBand, m_bActionStarted);
  }
  switch (mode) {
    case kDrawAutoWire:
      m_nDrawMode = kDrawAutoWire;
      // Before the action has started there is no anchor to search from, so only the mode is set.
      // When the router refuses the anchor, its grid is released and drawing goes on in the
      // orthogonal mode.
      if (!m_bActionStarted || PrepareAutoWire(m_ptAnchor)) break;
      m_routeGrid.Release();
      [[fallthrough]];
    case kDrawOrtho:
      m_nDrawMode = kDrawOrtho;
      m_nSegmentDir = 1;
      break;
    case kDraw45:
      m_nDrawMode = kDraw45;
      m_nSegmentDir = 3;
      break;
    case kDrawAnyAngle: m_nDrawMode = kDrawAnyAngle; break;
    default: break;
  }
  UpdateFeedbackVisibility(TRUE);
}

// --- Shape edit check and the drawing tools ---

BOOL CPardoView::CheckShapeEdit() {
  // Asks only while a shape is being made or edited. FALSE tells the caller to stop before it
  // resets anything; OK turns the action into kActSelect.
  if (m_nAction != kActNewShape && m_nAction != kActEditShape) return TRUE;
  if (Shell().MessageBox(VlLookupString(IDS_SHAPE_STILL_LOADED), MB_OKCANCEL) != IDOK) return FALSE;
  m_nAction = kActSelect;
  return TRUE;
}

void CPardoView::StartLineTool(BYTE action, BYTE drawMode) {
  m_nAction = action;
  m_nDrawMode = drawMode;
  m_bEndFixed = FALSE;
  m_bActionStarted = FALSE;
}

void CPardoView::OnPlaceWire() {
  if (!CheckShapeEdit()) return;
  ResetEditMode();
  StartLineTool(kActWire, Shell().Preferences().LineMode);
  WriteTrace("\n*Start wire place");
}

void CPardoView::OnPlaceBus() {
  if (!CheckShapeEdit()) return;
  ResetEditMode();
  const BYTE mode = Shell().Preferences().LineMode;
  // The same replacement SetLineMode makes when a wire becomes a bus; OnPlaceRemark does it for
  // remark lines.
  StartLineTool(kActBus, mode == kDrawAutoWire ? kDrawOrtho : mode);
  WriteTrace("\n*Start bus place");
}

void CPardoView::OnPlaceRemark(UINT id) {
  if (!CheckShapeEdit()) return;
  ResetEditMode();
  const BYTE lineMode = Shell().Preferences().LineMode;
  switch (id) {
    case IDM_PLACE_LINE:
      StartLineTool(kActRemarkLine, lineMode == kDrawAutoWire ? kDrawOrtho : lineMode);
      break;
    case IDM_PLACE_ARC: StartLineTool(kActRemarkArc, kDrawArc); break;
    case IDM_PLACE_CIRCLE: StartLineTool(kActRemarkCircle, kDrawCircle); break;
    case IDM_PLACE_RECTANGLE: StartLineTool(kActRemarkRect, kDrawRect); break;
    default: break;
  }
}

void CPardoView::OnLineModeCommand(UINT id) {
  // Relies on the menu ids and the draw modes counting up in the same order: the id two above
  // IDM_WIRE_AUTO gives kDrawAutoWire + 2. Passing the present action as `bus` keeps SetLineMode
  // from swapping wire and bus.
  SetLineMode(static_cast<BYTE>(kDrawAutoWire + (id - IDM_WIRE_AUTO)), m_nAction == kActBus);
}

// The present mode is handed back, so only the action changes, apart from a routed wire that falls
// back to orthogonal as a bus.
void CPardoView::OnWireMode() { SetLineMode(m_nDrawMode, FALSE); }
void CPardoView::OnBusMode() { SetLineMode(m_nDrawMode, TRUE); }

void CPardoView::OnUpdateLineMode(CCmdUI* ui) {
  const BOOL idle = !m_routeGrid.IsBusy();
  const UINT id = ui->m_nID;
  if (id == IDM_WIRE_AUTO) {
    // Greyed during a bus because SetLineMode replaces the auto mode only at the moment a wire
    // becomes a bus.
    ui->Enable(idle && m_nAction != kActBus);
    ui->SetCheck(m_nDrawMode == kDrawAutoWire);
  } else if (id >= IDM_WIRE_ORTHO && id <= IDM_WIRE_ANY_ANGLE) {
    ui->Enable(idle);
    ui->SetCheck(m_nDrawMode == kDrawAutoWire + (id - IDM_WIRE_AUTO));
  } else if (id == IDM_WIRE_MODE) {
    ui->Enable(idle);
    ui->SetCheck(m_nAction == kActWire);
  } else if (id == IDM_BUS_MODE) {
    ui->Enable(idle);
    ui->SetCheck(m_nAction == kActBus);
  } else {
    ui->Enable(idle);
  }
}

void CPardoView::OnUpdatePlaceWire(CCmdUI* ui) { ui->SetCheck(m_nAction == kActWire); }
void CPardoView::OnUpdatePlaceBus(CCmdUI* ui) { ui->SetCheck(m_nAction == kActBus); }
