// The dialogs' window-system side: font and size of the dialog window, and
// the dialogs' part of the test driver.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <utility>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/DialogPrivate.h"
#include "platform/ui/WndPrivate.h"


// The face and size go on the widget first. The height and width given are those of the client
// area, so the outer window is made larger by whatever surrounds it.
void VlPrepareDialogWindow(CDialog* dialog, const char* faceName, int pointSize, int width, int height) {
  QWidget* w = VlWidgetOf(dialog);
  if (!w) return;
  QFont font(VlDialogFamily(faceName));
  // Points become pixels at a fixed 96 dots per inch: 9 points give 9 * 96 / 72 = 12 pixels.
  font.setPixelSize(MulDiv(pointSize, 96, 72));
  w->setFont(font);
  CWnd::Impl* impl = dialog->GetImpl();
  QWidget* client = impl ? impl->Client() : w;
  if (client && (client->width() != width || client->height() != height)) {
    const QSize extra = w->size() - client->size();
    w->resize(width + extra.width(), height + extra.height());
    if (client != w) client->resize(width, height);
  }
  // Only a top-level dialog without a sizing border is locked. This comes after the resize,
  // because it freezes whatever size the window has then.
  if (!(dialog->GetStyle() & WS_CHILD) && (dialog->GetStyle() & WS_THICKFRAME) == 0)
    w->setFixedSize(w->size());
}

void VlForgetDialog(CDialog*) {}

void VlSetDialogOwner(CDialog* dialog, CWnd* owner) {
  QWidget* w = VlWidgetOf(dialog);
  QWidget* o = VlWidgetOf(owner);
  if (!w || !o) return;
  // winId() forces the native windows into being; before that windowHandle() can be null and there
  // is nothing to link.
  w->winId();
  o->window()->winId();
  if (QWindow* handle = w->windowHandle()) handle->setTransientParent(o->window()->windowHandle());
}

void VlActivateDialog(CDialog* dialog) {
  QWidget* w = VlWidgetOf(dialog);
  if (!w) return;
  w = w->window();
  w->raise();
  w->activateWindow();
  QApplication::setActiveWindow(w);
}

namespace vltest {

void AnswerNextDialog(std::function<void(CDialog&)> answer) {
  auto shared = std::make_shared<std::function<void(CDialog&)>>(std::move(answer));
  VlSetDialogHook([shared](CDialog& dialog) {
    // The answer is copied out before the hook is cleared, since clearing may destroy this very
    // lambda with what it captured. Clearing before the call lets the answer install a hook for a
    // further dialog without losing it.
    auto once = *shared;
    VlSetDialogHook(nullptr);
    if (once) once(dialog);
  });
}

// Focus may sit in an inner widget, so a control also counts when the focused window is its child.
// The result is 0 when no control of the dialog has it.
int FocusedControlId(CDialog& dialog) {
  QWidget* f = QApplication::focusWidget();
  CWnd* focus = f ? VlWndAtOrAbove(f) : nullptr;
  for (CWnd* c : dialog.GetControls())
    if (c == focus || (focus && c->IsChild(focus))) return c->GetDlgCtrlID();
  return 0;
}

CRect ControlRect(CDialog& dialog, int id) {
  CWnd* c = dialog.GetDlgItem(id);
  if (!c) return CRect();
  CRect r;
  c->GetWindowRect(&r);
  dialog.ScreenToClient(&r);
  return r;
}

CString ControlFontFamily(CWnd* control) {
  QWidget* w = VlWidgetOf(control);
  return w ? CString(w->font().family().toLatin1().constData()) : CString();
}

int ControlFontPixels(CWnd* control) {
  QWidget* w = VlWidgetOf(control);
  return w ? QFontInfo(w->font()).pixelSize() : 0;
}

// Coordinates are logical and scaled to the grabbed image: at ratio 2, (10, 5) reads pixel (20,
// 10). The result is 0xRRGGBB, so 0xFFFFFFFF for failure cannot be a colour.
DWORD GrabbedPixel(CWnd* wnd, int x, int y) {
  QWidget* w = VlWidgetOf(wnd);
  if (!w) return 0xFFFFFFFF;
  CWnd::Impl* impl = wnd->GetImpl();
  QWidget* client = impl ? impl->Client() : w;
  const QImage image = client->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  const QPoint p(static_cast<int>(x * scale), static_cast<int>(y * scale));
  if (!image.rect().contains(p)) return 0xFFFFFFFF;
  return image.pixel(p) & 0xFFFFFF;
}

}  // namespace vltest
