/*
 * Handles the view's filter toggles, select-all, snap switches, mouse wheel zoom and pointer
 * capture. The filter handlers work on the preference fields, and changing one rebuilds the
 * selection from the last selection box. Enter and the wheel end in the ordinary mouse handlers,
 * so a key press or a zoom step runs the same code as a real click or move. Capture loss and mouse
 * leave both hide the feedback, and m_releasingCapture tells the view's own release from a loss
 * caused elsewhere.
 */
#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "model/SchemaPart.h"
#include "resources/Resource.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"
#include "view/ViewFrame.h"

namespace {
int* FilterField(CPreferences& prefs, UINT id) {
  switch (id) {
    case IDM_FILTER_SYMBOLS: return &prefs.FilterParts;
    case IDM_FILTER_WIRES: return &prefs.FilterWires;
    case IDM_FILTER_BUSES: return &prefs.FilterBusses;
    case IDM_FILTER_LINES: return &prefs.FilterRemarkLines;
    case IDM_FILTER_ATTRIBUTES: return &prefs.FilterAttributes;
    default: return nullptr;
  }
}
}  // namespace

void CPardoView::OnFilter(UINT id) {
  int* field = FilterField(Shell().Preferences(), id);
  if (field == nullptr) return;
  *field = *field ? 0 : 1;
  // The selection follows the new filter: again inside the last box.
  DeselectAllObjects();
  DeselectAllTexts();
  // OnLButtonDown clears this flag, so after a later click the toggle leaves the selection empty.
  if (m_bLastBoxValid) {
    const CRect box = m_rectLastBox;
    SelectInRect(box.left, box.top, box.right, box.bottom, 0);
    DeselectOwnedTexts();
  }
  ResetFeedbackLists(HasSelection());
}

void CPardoView::OnUpdateFilter(CCmdUI* ui) {
  int* field = FilterField(Shell().Preferences(), ui->m_nID);
  ui->SetCheck(field != nullptr && *field ? 1 : 0);
}

void CPardoView::OnSelectMode() {
  ViewFrame().SetPromptText(CString());
  if (!CheckShapeEdit()) return;
  EndAction(TRUE);
  ResetEditMode();
}

void CPardoView::OnUpdateSelectMode(CCmdUI* ui) {
  const bool placing = m_nAction == kActWire || m_nAction == kActBus || m_nAction == kActPlace ||
                       m_nAction == kActPlaceAttribute;
  ui->SetCheck(placing ? 0 : 1);
}

void CPardoView::OnSelectAll() {
  if (m_pSheet == nullptr) return;
  for (int i = 0; i < m_pSheet->GetObjectCount(); ++i)
    if (CSchemaPart* object = m_pSheet->GetObjectAt(i)) object->SetState(1, nullptr, FALSE);
  ResetFeedbackLists(TRUE);
  Invalidate(TRUE);
}

void CPardoView::OnEnterKey() {
  const CPoint device = SheetPointToDevice(m_ptCurrent);
  SimulateLButtonDown(0, device.x, device.y);
}

void CPardoView::OnFineSnap() { m_bFineSnap = m_bFineSnap ? 0 : 1; }
void CPardoView::OnNoConnectionSnap() { m_bNoConnectionSnap = m_bNoConnectionSnap ? 0 : 1; }

BOOL CPardoView::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (m_pSheet == nullptr) return CWnd::OnMouseWheel(flags, delta, point);
  // One zoom step per notch of 120, however the delta arrives.
  m_wheelDelta += delta;
  while (m_wheelDelta >= WHEEL_DELTA || m_wheelDelta <= -WHEEL_DELTA) {
    const int step = m_wheelDelta > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    // The remainder carries over: a delta of 300 gives two steps and leaves 60 for the next
    // message.
    m_wheelDelta -= step;
    const int zoom = m_pSheet->GetZoom();
    const int next = viewmath::WheelZoom(zoom, step);
    if (next == zoom) {
      // When the zoom can go no further the rest is dropped, so turning the wheel back works at
      // once.
      m_wheelDelta = 0;
      break;
    }
    m_pSheet->SetZoom(next);
    CenterOnPoint();
    Invalidate(TRUE);
    const CPoint centre(m_sizeClient.cx / 2, m_sizeClient.cy / 2);
    CPoint screen = centre;
    ClientToScreen(&screen);
    // The cursor is put at the middle of the client area and a move is replayed there, so the
    // stored pointer position matches the new zoom.
    SetCursorPos(screen.x, screen.y);
    OnMouseMove(0, centre);
  }
  return TRUE;
}

void CPardoView::OnCaptureChanged(CWnd* wnd) {
  // Told by others, the pointer left the view; our own release keeps it.
  if (!m_releasingCapture) m_pointerInside = false;
  if (m_pSheet != nullptr) UpdateFeedbackVisibility(FALSE);
  CWnd::OnCaptureChanged(wnd);
}

void CPardoView::ReleaseOwnCapture() {
  // ReleaseCapture sends the capture change before it returns, so the flag has to be up during the
  // call.
  m_releasingCapture = true;
  ReleaseCapture();
  m_releasingCapture = false;
}

LRESULT CPardoView::OnMouseLeave(WPARAM, LPARAM) {
  m_pointerInside = false;
  if (m_pSheet != nullptr) UpdateFeedbackVisibility(FALSE);
  return 0;
}
