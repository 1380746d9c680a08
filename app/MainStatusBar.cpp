/*
 * Writes pane 0 from the stored information text and adds a percentage between StartProgress and
 * EndProgress. Text and progress are kept even without a window; only the painting is skipped.
 */
#include "app/MainStatusBar.h"

void CMainStatusBar::SetTextInfo(const char* text) {
  m_info = text != nullptr ? text : "";
  if (GetSafeHwnd() != nullptr) SetPaneText(0, m_info);
}

void CMainStatusBar::StartProgress(LONGLONG low, LONGLONG high) {
  m_low = low;
  m_high = high;
  m_percent = 0;
  m_running = true;
  ShowProgress();
}

void CMainStatusBar::SetCurrentPos(LONGLONG pos) {
  if (!m_running) return;
  int percent = 0;
  // An empty range stays at 0 and positions outside are clamped. With 100 to 300, position 150
  // gives 50 * 100 / 200 = 25.
  if (m_high > m_low) {
    if (pos >= m_high)
      percent = 100;
    else if (pos > m_low)
      percent = static_cast<int>((pos - m_low) * 100 / (m_high - m_low));
  }
  if (percent == m_percent) return;
  m_percent = percent;
  ShowProgress();
}

void CMainStatusBar::EndProgress() {
  m_running = false;
  if (GetSafeHwnd() != nullptr) SetPaneText(0, m_info);
}

void CMainStatusBar::ShowProgress() {
  if (GetSafeHwnd() == nullptr) return;
  CString text;
  text.Format("%s %d %%", m_info.GetString(), m_percent);
  SetPaneText(0, text);
  // Paints at once, since a long operation may not return to the message loop.
  UpdateWindow();
}
