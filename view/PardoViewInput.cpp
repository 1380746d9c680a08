/*
 * Turns mouse, key and timer messages into selecting, moving, wiring, placing and scrolling. A
 * left press updates m_ptCurrent, offers the event to add-ins, then either selects what lies under
 * the pointer or advances the running action; movement lifts a pressed selection, and the release
 * drops it or closes a selection box. m_nAction says what is being done, m_nDrawMode how the
 * pointer is followed, and m_bActionStarted whether the first point is set. Auto scroll takes over
 * m_nDrawMode for a while, so m_nSavedDrawMode has to be looked at too. A timer replays the last
 * move to keep a scroll going.
 */
#include <cstdlib>
#include <optional>

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlText.h"
#include "platform/gdi/ClientDC.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"
#include "view/ViewFrame.h"
#include "view/draw/SchemaDraw.h"

namespace {
// Add-in mouse event codes.
constexpr int kAddInLButtonDown = 8;
constexpr int kAddInLButtonUp = 9;
constexpr int kAddInLButtonDblClk = 10;
constexpr int kAddInRButtonDown = 11;
constexpr int kAddInRButtonUp = 12;
constexpr int kAddInRButtonDblClk = 13;
constexpr int kAddInMButtonDown = 14;
constexpr int kAddInMButtonUp = 15;
constexpr int kAddInMButtonDblClk = 16;
}  // namespace

// Returns TRUE when an add-in took the event, which lets a caller skip its own handling. The
// object is looked up at m_ptCurrent, not at the client point, so the pointer has to be updated
// first. A running box, an empty spot or an object without attributes is not offered.
BOOL CPardoView::OfferAddInEvent(int event, CPoint client) {
  if (m_nDrawMode == kDrawBox) return FALSE;
  CSchemaPart* object = nullptr;
  if (!HitTestObject(m_ptCurrent.x, m_ptCurrent.y, object) || !object->HasAttributeList())
    return FALSE;
  CPoint screen = client;
  ClientToScreen(&screen);
  return ViewFrame().InvokeAttributeAddInMethod(event, object, m_pSheet, m_ptCurrent, screen) != 0;
}

BOOL CPardoView::SimulateLButtonDown(UINT flags, int x, int y) {
  OnLButtonDown(flags, CPoint(x, y));
  return TRUE;
}

// --- Mouse move ---

void CPardoView::OnMouseMove(UINT flags, CPoint point) {
  m_ptLastMouse = point;
  const bool shift = (flags & MK_SHIFT) != 0;
  if (!m_bFeedbackShown && !shift && !(flags & MK_MBUTTON)) UpdateFeedbackVisibility(TRUE);
  BOOL scrolled = FALSE;
  // AutoScroll can replace the draw mode in the middle of a drag, so the saved mode counts as
  // well.
  const bool drag = (flags & MK_LBUTTON) &&
                    (m_nAction == kActMove || m_nAction == kActDrag) &&
                    (m_nDrawMode == kDrawFloating || m_nSavedDrawMode == kDrawFloating);
  const bool box = (flags & MK_LBUTTON) && m_bActionStarted &&
                   (m_nDrawMode == kDrawNone || m_nDrawMode == kDrawBox ||
                    m_nSavedDrawMode == kDrawBox ||
                    (m_nDrawMode == kDrawAutoScroll && m_nSavedDrawMode == kDrawNone));
  if (shift || ((flags & MK_MBUTTON) && m_bPanning) || drag || box) {
    // A drag of the floating selection or of a rubber box scrolls at the
    // edges like Shift does.
    if (GetCapture() != this) SetCapture();
    m_nLastMouseFlags = flags;
    scrolled = AutoScroll(point);
  }
  // This lifts the selection once: after that one of the two modes is floating and the block is
  // passed over.
  if ((flags & MK_LBUTTON) &&
      (m_nAction == kActMove || m_nAction == kActDrag || m_nAction == kActMovePending ||
       m_nAction == kActDragPending) &&
      m_nDrawMode != kDrawFloating && m_nSavedDrawMode != kDrawFloating) {
    const CPoint at = DevicePointToSheet(point);
    bool start = true;
    if (m_nAction == kActMovePending || m_nAction == kActDragPending) {
      start = viewmath::PastMoveDistance(m_ptAnchor, at, Shell().Preferences().StartMoveDistance);
      if (start) {
        if (m_nAction == kActMovePending || shift) {
          m_nAction = kActMove;
          Shell().TraceLog().Write("\n*Start move by mouse");
        } else {
          m_nAction = kActDrag;
          Shell().TraceLog().Write("\n*Start drag by mouse");
        }
      }
    }
    if (start) {
      PrepareMove(m_nAction == kActDrag);
      m_nDrawMode = kDrawFloating;
      m_bActionStarted = TRUE;
      SetFeedbackBits(kFbBand | kFbGhost | kFbPlacement, TRUE);
    }
  }
  UpdatePointer(0, &point);
  // The scroll ends when the pointer leaves the edge, unless panning, Shift, a drag or a box still
  // keeps it going.
  if (!scrolled && m_nScrollTimer != 0 && !m_bScrolled && !m_bPanning && !shift && !drag && !box)
    StopScrolling();
  if (!scrolled && !m_bPanning) m_bScrolled = FALSE;
}

// --- Left button ---

void CPardoView::OnLButtonDown(UINT flags, CPoint point) {
  ActivateDocument();
  m_bLastBoxValid = FALSE;
  if (m_hWnd != nullptr) {
    SetFocus();
    SetCapture();
  }
  // Left pressed while middle is held is a zoom step. The coming release is swallowed and panning
  // is cancelled.
  if (flags & MK_MBUTTON) {
    ZoomStep(FALSE, TRUE);
    m_bSkipButtonUp = TRUE;
    m_bPanning = FALSE;
    return;
  }
  UpdatePointer(0, &point);
  if (OfferAddInEvent(kAddInLButtonDown, point)) return;
  if (m_pSheet == nullptr || m_routeGrid.IsBusy()) return;
  if (m_nDrawMode == kDrawNone) {
    SelectByClick(flags, nullptr);
  } else {
    m_bClickHandled = FALSE;
  }
  // 3 stands for a wire that goes on, or no wire at all. Another value ends the action, and 0 or 1
  // with a label then hands that label to the user for dragging.
  int wireResult = 3;
  CVlText* label = nullptr;
  if (!m_bClickHandled) ClickActionStep(flags, wireResult, label);
  if (wireResult != 3) EndAction(FALSE);
  if ((wireResult == 0 || wireResult == 1) && label != nullptr) DragLabelAfterWire(label);
}

void CPardoView::SelectByClick(UINT flags, CSchemaDraw*) {
  CSchemaPart* object = nullptr;
  CVlText* text = nullptr;
  HitTestObject(m_ptCurrent.x, m_ptCurrent.y, object);
  HitTestText(m_ptCurrent.x, m_ptCurrent.y, m_ptCurrent.x, m_ptCurrent.y, text, FALSE);
  if (text != nullptr) object = nullptr;
  const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
  const BYTE dragDefault = static_cast<BYTE>(Shell().Preferences().DragDefault == 8 ? 8 : 9);
  auto dropMove = [&]() {
    if (m_nAction == kActMove || m_nAction == kActDrag) m_nAction = kActSelect;
  };
  // The feedback is taken off while the target is drawn in its new state. The inner block ends the
  // drawing scope and device context before the feedback returns.
  auto setState = [&](CSchemaPart* target, int state, BOOL propagate) {
    UpdateFeedbackVisibility(FALSE);
    {
      CClientDC dc(this);
      OnPrepareDC(&dc);
      CSchemaDrawScope scope(&dc, m_pSheet->GetDocument());
      CPardoDoc* doc = m_pSheet->GetDocument();
      scope.Draw().m_pActiveVariant = doc != nullptr ? doc->GetActiveVariant() : nullptr;
      target->SetState(state, &scope.Draw(), propagate);
    }
    UpdateFeedbackVisibility(TRUE);
  };
  if (object == nullptr && text == nullptr) {
    // An empty spot leaves the click unhandled, so ClickActionStep goes on and anchors a selection
    // box. Ctrl or Shift keeps the old selection.
    m_bClickHandled = FALSE;
    if (!ctrl && !shift) {
      DeselectAllObjects();
      DeselectAllTexts();
    }
    ResetFeedbackLists(HasSelection());
    return;
  }
  m_nOrientation = 0;
  ResetFeedbackLists(TRUE);
  if (object != nullptr) {
    if (!object->GetState()) {
      dropMove();
      if (!ctrl && !shift) {
        DeselectAllObjects();
        DeselectAllTexts();
      }
      setState(object, 1, TRUE);
      if (m_nAction != kActNewShape && m_nAction != kActEditShape) m_nAction = dragDefault;
      m_bClickHandled = TRUE;
    } else {
      if (ctrl) dropMove();
      if (m_nAction != kActSelect) {
        // A running action keeps the selection as it is.
      } else {
        // Ctrl takes a selected object out of the selection; a plain press keeps the whole
        // selection so that it can be moved together.
        if (ctrl) {
          setState(object, 0, TRUE);
          m_bHasSelection = HasSelection();
        } else {
          m_nAction = dragDefault;
        }
        m_bClickHandled = TRUE;
      }
    }
  } else {
    CSchemaPart* owner = text->GetOwnerObject();
    // A text whose owner is selected is treated as selected already, so a plain press on it keeps
    // the selection.
    const bool ownerSelected = owner != nullptr && owner->GetState() != 0;
    if (!text->GetState() && !ownerSelected) {
      dropMove();
      if (!ctrl && !shift) {
        DeselectAllObjects();
        DeselectAllTexts();
      }
      setState(text, 1, TRUE);
      m_bHasSelection = TRUE;
      m_nAction = dragDefault;
    } else {
      if (ctrl) dropMove();
      if (m_nAction == kActSelect) {
        if (ctrl) {
          if (text->GetState()) setState(text, 0, TRUE);
          m_bHasSelection = HasSelection();
        } else {
          m_nAction = dragDefault;
        }
        // A press on a text that was already selected opens the editor on release. Ctrl has
        // cleared the state just above and a started move clears the flag, so neither leads to
        // editing.
        if (text->GetState()) m_bEditClickedText = TRUE;
      }
    }
    m_bClickHandled = TRUE;
  }
  DeselectOwnedTexts();
  ResetFeedbackLists(HasSelection());
  const CPoint corner(m_pSheet->GetFrameRect().GetPoint(0).x, m_pSheet->GetFrameRect().GetPoint(0).y);
  // The anchor lies on the grid counted from the frame corner; the start distance of a move is
  // measured from it.
  m_ptAnchor = viewmath::SnapPoint(m_ptCurrent, corner, m_pSheet->GetGrid());
  m_pSelectedItem = nullptr;
}

// Works in two halves. With an action under way the click fixes the end point and finishes a
// segment, shape or placement; with none it sets the anchor. The flag is tested again in between,
// so if finishing cleared it, the same click sets the next anchor.
void CPardoView::ClickActionStep(UINT, int& wireResult, CVlText*& label) {
  wireResult = 3;
  label = nullptr;
  if (m_bActionStarted &&
      (m_nDrawMode != kDrawNone || m_nAction == kActMove || m_nAction == kActDrag) &&
      m_nDrawMode != kDrawBox) {
    SetFeedbackBits(kFbBand, FALSE);
    // An arc takes two more clicks after the anchor. The first sets m_ptEnd to the pointer, so the
    // test below fails and nothing is finished; the second, at another point, keeps that end and
    // completes the arc.
    if (!(m_nDrawMode == kDrawArc && m_bEndFixed)) m_ptEnd = m_ptAnchor;
    switch (m_nDrawMode) {
      case kDrawOrtho:
        // From anchor (100,100) with the pointer at (160,130), direction 1 ends at (160,100) and
        // direction 0 at (100,130).
        if (m_nSegmentDir == 1) m_ptEnd.x = m_ptCurrent.x;
        if (m_nSegmentDir == 0) m_ptEnd.y = m_ptCurrent.y;
        // If the pointer moved only along the other axis, the end falls on the anchor, and the
        // pointer itself is taken.
        if (m_ptEnd == m_ptAnchor) m_ptEnd = m_ptCurrent;
        break;
      case kDraw45: {
        // d is the length of the diagonal part. From (100,100) to (160,130) it is 30: direction 2
        // draws the diagonal first and ends at (130,130), otherwise the straight part comes first
        // and ends at (130,100).
        const int d = std::min(std::abs(m_ptAnchor.x - m_ptCurrent.x),
                               std::abs(m_ptAnchor.y - m_ptCurrent.y));
        const int sx = m_ptCurrent.x > m_ptAnchor.x ? 1 : -1;
        const int sy = m_ptCurrent.y > m_ptAnchor.y ? 1 : -1;
        if (m_nSegmentDir == 2)
          m_ptEnd = CPoint(m_ptAnchor.x + sx * d, m_ptAnchor.y + sy * d);
        else
          m_ptEnd = CPoint(m_ptCurrent.x - sx * d, m_ptCurrent.y - sy * d);
        if (m_ptEnd == m_ptAnchor) m_ptEnd = m_ptCurrent;
        break;
      }
      // A floating move or drag matches none of the cases below, so its end stays on the anchor
      // and nothing is finished here; OnLButtonUp drops it.
      default:
        if (m_nDrawMode == kDrawAutoWire || m_nDrawMode == kDrawAnyAngle ||
            m_nDrawMode == kDrawCircle || m_nDrawMode == kDrawRect ||
            (m_nDrawMode == kDrawArc && !m_bEndFixed) || m_nAction == kActPlace ||
            m_nAction == kActPlaceAttribute) {
          m_ptEnd = m_ptCurrent;
          m_bEndFixed = TRUE;
        }
        break;
    }
    if (m_nDrawMode == kDrawArc) {
      if (m_bEndFixed && m_ptCurrent != m_ptEnd && m_nAction == kActRemarkArc) {
        m_pSheet->SetTransactionHandle(-2);
        FinishRemarkArc();
      }
    } else {
      // A segment without length is skipped. Placement below is outside this test, because
      // dropping at the anchor is valid.
      if (m_ptEnd != m_ptAnchor) {
        m_pSheet->SetTransactionHandle(-2);
        switch (m_nAction) {
          case kActWire: wireResult = FinishWireSegment(label); break;
          case kActBus: FinishBusSegment(); break;
          case kActRemarkLine: FinishRemarkLine(); break;
          case kActRemarkCircle: FinishRemarkCircle(); break;
          case kActRemarkRect: FinishRemarkRect(); break;
          default: break;
        }
      }
      if (m_nAction == kActPlace) {
        m_pSheet->SetTransactionHandle(-2);
        PlaceSelection();
      } else if (m_nAction == kActPlaceAttribute) {
        m_pSheet->SetTransactionHandle(-2);
        PlaceAttribute();
      }
    }
  }
  if (!m_bActionStarted) {
    m_ptAnchor = m_bSnapTargetValid ? m_ptSnapTarget : m_ptCurrent;
    m_bActionStarted = TRUE;
    if (m_nDrawMode == kDrawNone && m_nAction != kActMove && m_nAction != kActDrag) {
      SetFeedbackBits(kFbCross, FALSE);
      SetFeedbackBits(kFbBox, TRUE);
    }
    // If routing cannot start, the flag is taken back and the next click sets the anchor anew.
    if (m_nDrawMode == kDrawAutoWire && !PrepareAutoWire(m_ptAnchor)) m_bActionStarted = FALSE;
    if (m_nAction == kActWire || m_nAction == kActBus) {
      CNet* net = nullptr;
      BYTE cls = 0;
      m_pSheet->FindConnectionAt(m_ptAnchor, net, cls);
      // Drops a net left from an earlier start that was not placed. -1 stands for no net at the
      // anchor.
      m_pNewNet.reset();
      m_nNetNumber = net != nullptr ? net->GetNumber() : -1;
      CPardoDoc* doc = GetDocument();
      if (m_nAction == kActWire && net == nullptr && doc != nullptr) {
        // A new net stays the view's own until a wire places it.
        m_pNewNet = std::make_unique<CNet>();
        m_pNewNet->SetNumber(doc->NewNetNumber(-1, -1));
        int counter = 0;
        m_pNewNet->SetName(doc->NewAutoNetName(counter));
      }
    }
    if (m_nDrawMode != kDrawNone && m_nDrawMode != kDrawBox && m_nDrawMode != kDrawAutoWire)
      SetFeedbackBits(kFbBand, TRUE);
    else if (m_nDrawMode == kDrawBox) {
      SetFeedbackBits(kFbCross, FALSE);
      SetFeedbackBits(kFbBox, TRUE);
    }
  }
}

void CPardoView::OnLButtonUp(UINT flags, CPoint point) {
  ReleaseOwnCapture();
  if (m_bSkipButtonUp) {
    m_bSkipButtonUp = FALSE;
    return;
  }
  BOOL consumed = FALSE;
  if (m_nDrawMode != kDrawBox) consumed = OfferAddInEvent(kAddInLButtonUp, point);
  // A scroll at the edge ends with the button.
  if (m_nDrawMode == kDrawAutoScroll || m_nScrollTimer != 0) StopScrolling();
  if (!consumed) {
    if (m_nAction == kActMovePending || m_nAction == kActDragPending) {
      m_nAction = kActSelect;
    } else if (m_nAction == kActMove || m_nAction == kActDrag) {
      m_bEditClickedText = FALSE;
      if (m_bActionStarted && m_nDrawMode == kDrawFloating) {
        SetFeedbackBits(kFbBox | kFbBand | kFbGhost | kFbPlacement, FALSE);
        UpdateSnapTarget(2);
        UpdateFeedbackVisibility(FALSE);
        m_nDrawMode = kDrawNone;
        m_ptEnd = m_ptCurrent;
        m_bEndFixed = TRUE;
        MoveSelection(m_nAction == kActDrag);
        m_nAction = kActSelect;
        ViewFrame().SetAutoSaveAllowed(TRUE);
        // The label put down, the user goes on drawing wires.
        if (m_bDragAfterWire) {
          m_bDragAfterWire = 0;
          OnPlaceWire();
        }
      }
    }
  }
  SetFeedbackBits(kFbBox, FALSE);
  SetFeedbackBits(kFbCross, TRUE);
  // Reached when the press was not used on an object: the points of press and release span the
  // box.
  if (!consumed && !m_bClickHandled && m_bActionStarted &&
      (m_nDrawMode == kDrawNone || m_nDrawMode == kDrawBox)) {
    m_ptEnd = m_ptCurrent;
    if (m_nDrawMode == kDrawNone) {
      SelectInRect(m_ptAnchor.x, m_ptAnchor.y, m_ptCurrent.x, m_ptCurrent.y, flags);
      DeselectOwnedTexts();
    } else if (m_nAction == kActShapeBox) {
      EndAction(FALSE);
      CreateShapeFromBox();
    } else if (m_nAction == kActZoomWindow) {
      m_nDrawMode = kDrawNone;
      m_nAction = kActSelect;
      FinishZoomWindow();
    }
  }
  // Line modes keep the action running after the button goes up, since they go from click to
  // click.
  if (m_nDrawMode == kDrawNone || m_nDrawMode == kDrawBox) m_bActionStarted = FALSE;
  UpdateFeedbackVisibility(TRUE);
  if (m_bEditClickedText) {
    m_bEditClickedText = FALSE;
    CVlText* text = nullptr;
    if (HitTestText(m_ptCurrent.x, m_ptCurrent.y, m_ptCurrent.x, m_ptCurrent.y, text, FALSE))
      EditTextInPlace(text);
  }
}

void CPardoView::OnLButtonDblClk(UINT, CPoint point) {
  if (m_nDrawMode == kDrawBox) return;
  CSchemaPart* object = nullptr;
  if (!HitTestObject(m_ptCurrent.x, m_ptCurrent.y, object)) return;
  if (OfferAddInEvent(kAddInLButtonDblClk, point)) return;
  if (object->GetType() == QS_TYPE_SYMBOLPART) {
    auto* part = static_cast<CSymbolPart*>(object);
    CSymbol* symbol = part->GetOwner();
    if (symbol != nullptr && symbol->GetType() == QS_TYPE_SHEET) {
      static_cast<CSheet*>(symbol)->Activate();
      return;
    }
    m_pContextObject = object;
  }
}

// --- Right and middle buttons ---

void CPardoView::OnRButtonDown(UINT flags, CPoint point) {
  m_inPlaceEdit.Finish(FALSE);
  m_nLastMouseFlags = 0;
  m_bScrolled = FALSE;
  // The counterpart of the left button: right pressed while middle is held zooms the other way.
  // The flag is then used up by OnContextMenu, which opens no menu.
  if (flags & MK_MBUTTON) {
    ZoomStep(TRUE, TRUE);
    m_bSkipButtonUp = TRUE;
    m_bPanning = FALSE;
    return;
  }
  m_pContextObject = nullptr;
  OfferAddInEvent(kAddInRButtonDown, point);
}

void CPardoView::OnRButtonUp(UINT flags, CPoint point) {
  m_inPlaceEdit.Finish(FALSE);
  ActivateDocument();
  ReleaseOwnCapture();
  // The default handling sends the context menu.
  if (!OfferAddInEvent(kAddInRButtonUp, point)) CView::OnRButtonUp(flags, point);
}

void CPardoView::OnRButtonDblClk(UINT, CPoint point) {
  m_inPlaceEdit.Finish(FALSE);
  OfferAddInEvent(kAddInRButtonDblClk, point);
}

void CPardoView::OnMButtonDown(UINT, CPoint point) {
  SetFocus();
  SetCapture();
  if (OfferAddInEvent(kAddInMButtonDown, point)) return;
  UpdateFeedbackVisibility(FALSE);
  m_ptPanAnchor = point;
  m_bPanning = TRUE;
  m_bScrolled = FALSE;
}

void CPardoView::OnMButtonUp(UINT, CPoint point) {
  m_bPanning = FALSE;
  ReleaseOwnCapture();
  StopScrolling();
  // A middle click that did not scroll counts as a rotate command.
  if (!OfferAddInEvent(kAddInMButtonUp, point) && !m_bScrolled) OnRotate();
  m_bScrolled = FALSE;
  UpdateFeedbackVisibility(TRUE);
}

void CPardoView::OnMButtonDblClk(UINT, CPoint point) { OfferAddInEvent(kAddInMButtonDblClk, point); }

// --- Keys ---

void CPardoView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // OnMouseMove does not bring the feedback back while Shift is down; OnKeyUp does.
  if (key == VK_SHIFT) {
    UpdateFeedbackVisibility(FALSE);
    m_bShiftDown = TRUE;
  }
  CWnd::OnKeyDown(key, repeat, flags);
}

void CPardoView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_SHIFT) {
    UpdateFeedbackVisibility(TRUE);
    ReleaseOwnCapture();
    m_bScrolled = FALSE;
    m_bShiftDown = FALSE;
    StopScrolling();
  }
  CWnd::OnKeyUp(key, repeat, flags);
}

// --- Timers ---

void CPardoView::OnTimer(UINT_PTR id) {
  if (id == kTimerScroll && m_scrollTimerRunning) {
    // Cleared before the replay, so that afterwards it shows whether the move started the timer
    // again. If not, the scroll is over.
    m_scrollTimerRunning = false;
    KillTimer(kTimerScroll);
    if (m_nDrawMode == kDrawAutoScroll) {
      // One more step: the replayed move scrolls again and restarts the
      // one timer when the pointer is still at the edge.
      m_nScrollTimer = kTimerScrollRepeat;
      OnMouseMove(m_nLastMouseFlags, m_ptLastMouse);
      if (!m_scrollTimerRunning) StopScrolling();
    } else {
      // The end of a scroll bar's pacing.
      m_nScrollTimer = 0;
    }
    return;
  }
  if (id == kTimerPlacement && m_nDrawMode == kDrawFloating) {
    KillTimer(kTimerPlacement);
    UpdatePlacementFeedback(FALSE);
    return;
  }
  if (id == kTimerNetTip) {
    KillTimer(kTimerNetTip);
    // The range test relies on the line modes being declared in a row from kDrawAutoWire to
    // kDrawAnyAngle.
    if (m_nDrawMode >= kDrawAutoWire && m_nDrawMode <= kDrawAnyAngle && m_bActionStarted &&
        m_nAction == kActWire && !m_routeGrid.IsBusy() && m_bNetTipEnabled) {
      const bool right = m_ptCurrent.x > m_ptAnchor.x, above = m_ptCurrent.y > m_ptAnchor.y;
      // Quadrants count counterclockwise from the upper right, with larger y as above: anchor
      // (100,100) and pointer (60,140) give 1.
      const int quadrant = above ? (right ? 0 : 1) : (right ? 3 : 2);
      ShowNetTip(m_ptCurrent.x, m_ptCurrent.y, quadrant);
    }
    return;
  }
  CWnd::OnTimer(id);
}

// --- Rotate, mirror, line mode ---

void CPardoView::OnRotate() {
  if (m_nDrawMode == kDrawNone || m_nDrawMode == kDrawBox) return;
  if (m_nAction == kActBus) {
    SetLineMode(m_nDrawMode, FALSE);
  } else if (m_nAction == kActWire) {
    SetLineMode(m_nDrawMode, TRUE);
  } else if (m_nDrawMode == kDrawFloating) {
    UpdateFeedbackVisibility(FALSE);
    const BOOL shown = m_bFeedbackShown;
    if (!shown) UpdatePointer(2, nullptr);
    m_nOrientation = viewmath::Rotated(m_nOrientation);
    UpdateFeedbackVisibility(TRUE);
  }
}

void CPardoView::OnMirror() {
  if (m_nDrawMode != kDrawFloating) return;
  // The floating image is removed under the old orientation and drawn again under the new one, so
  // the change has to stay between the two calls.
  UpdateFeedbackVisibility(FALSE);
  m_nOrientation = viewmath::Mirrored(m_nOrientation);
  UpdateFeedbackVisibility(TRUE);
}

void CPardoView::OnCycleLineMode() {
  if (m_nDrawMode == kDrawNone || m_nDrawMode == kDrawBox) return;
  const BOOL bus = m_nAction == kActBus;
  switch (m_nDrawMode) {
    case kDrawAutoWire: SetLineMode(kDrawOrtho, bus); break;
    case kDrawOrtho: SetLineMode(kDraw45, bus); break;
    case kDraw45: SetLineMode(kDrawAnyAngle, bus); break;
    // The bus cycle leaves out the auto wire mode and closes at kDrawOrtho.
    case kDrawAnyAngle: SetLineMode(bus ? kDrawOrtho : kDrawAutoWire, bus); break;
    default: break;
  }
}
