/*
 * Shows the message text and the progress of a long operation, painting at once. StartProgress
 * sets the range and makes the progress control when first needed, SetCurrentPos maps a position
 * to a step, and EndProgress hides the control for reuse.
 */
#include "platform/qsgen/ui/QSStatusBarWnd.h"

#include <algorithm>

#include "platform/ui/Controls.h"

IMPLEMENT_DYNAMIC(CQSStatusBarWnd, CStatusBar)

namespace {
constexpr UINT kProgressId = 0x7E20;
}

CQSStatusBarWnd::CQSStatusBarWnd() = default;

CQSStatusBarWnd::~CQSStatusBarWnd() { delete m_progress; }

void CQSStatusBarWnd::SetTextInfo(const char* text) {
  SetPaneText(0, text ? text : "", TRUE);
  if (GetSafeHwnd())
    UpdateWindow();
}

void CQSStatusBarWnd::StartProgress(LONGLONG low, LONGLONG high) {
  m_low = low;
  m_high = std::max(low, high);
  m_inProgress = true;
  // Matches no real step, so the ShowStep(0) below paints even if step 0 was shown last.
  m_shownStep = -1;
  if (GetSafeHwnd() && !m_progress) {
    m_progress = new CProgressCtrl;
    CRect r;
    GetItemRect(0, &r);
    if (r.IsRectEmpty())
      r = CRect(0, 0, 200, 16);
    if (!m_progress->Create(WS_CHILD, r, this, kProgressId)) {
      delete m_progress;
      m_progress = nullptr;
    }
  }
  if (m_progress) {
    m_progress->SetRange32(0, kSteps);
    m_progress->ShowWindow(SW_SHOWNA);
  }
  ShowStep(0);
}

void CQSStatusBarWnd::SetCurrentPos(LONGLONG pos) {
  if (!m_inProgress)
    return;
  LONGLONG span = m_high - m_low;
  LONGLONG clamped = std::clamp(pos, m_low, m_high);
  // In a range of 0 to 1000, position 250 gives 250 * 200 / 1000 = step 50. An empty range shows
  // as complete.
  int step = span > 0 ? static_cast<int>((clamped - m_low) * kSteps / span) : kSteps;
  ShowStep(step);
}

void CQSStatusBarWnd::EndProgress() {
  m_inProgress = false;
  m_shownStep = -1;
  if (m_progress)
    m_progress->ShowWindow(SW_HIDE);
}

void CQSStatusBarWnd::ShowStep(int step) {
  // Only a change the user can see is painted.
  if (step == m_shownStep)
    return;
  m_shownStep = step;
  if (!m_progress)
    return;
  m_progress->SetPos(step);
  m_progress->UpdateWindow();
  ++m_paints;
}
