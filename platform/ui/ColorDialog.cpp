/*
 * Runs a modal Qt colour chooser, passing the starting colour and sixteen custom colours in
 * through m_cc and copying them back on OK. An installed hook answers in place of the Qt dialog.
 * Dialogs share one custom palette unless a caller replaces m_cc.lpCustColors.
 */
#include "platform/ui/ColorDialog.h"

#include <QColor>
#include <QColorDialog>
#include <utility>

#include "platform/ui/WinApp.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

namespace {

// A function-local static, so a hook can be set even while other units' globals are still
// initialising.
VlColorDialogHook& Hook() {
  static VlColorDialogHook hook;
  return hook;
}

COLORREF g_custom[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};

QColor ToQt(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQt(const QColor& c) {
  return RGB(c.red(), c.green(), c.blue());
}

}  // namespace

void VlSetColorDialogHook(VlColorDialogHook hook) {
  Hook() = std::move(hook);
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  return g_custom;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  // Black is 0, so passing it adds no CC_RGBINIT; DoModal then starts from 0, which is the same
  // black.
  m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
  m_cc.rgbResult = clrInit;
  m_cc.lpCustColors = g_custom;
}

INT_PTR CColorDialog::DoModal() {
  if (!(m_cc.Flags & CC_RGBINIT)) m_cc.rgbResult = 0;
  if (Hook()) return Hook()(*this) == IDOK ? IDOK : IDCANCEL;
  VlEnsureApplication();
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  QColorDialog dialog(ToQt(m_cc.rgbResult), owner ? VlWidgetOf(owner) : nullptr);
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  for (int i = 0; i < 16; ++i)
    if (m_cc.lpCustColors) QColorDialog::setCustomColor(i, ToQt(m_cc.lpCustColors[i]));
  // Cancel leaves before the copies below, so edited custom colours never reach lpCustColors.
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  m_cc.rgbResult = FromQt(dialog.selectedColor());
  for (int i = 0; i < 16; ++i)
    if (m_cc.lpCustColors) m_cc.lpCustColors[i] = FromQt(QColorDialog::customColor(i));
  return IDOK;
}
