/*
 * Collects blocks of data by format and offers them to Qt's drag and drop. The caller caches its
 * formats first, then calls DoDragDrop, which may wait for the pointer to leave a start rectangle,
 * packs the items into mime data and blocks until the drag ends. A replaceable answer function can
 * stand in for the real drag.
 */
#include "platform/ui/OleDataSource.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QWidget>
#include <algorithm>

#include "platform/ui/WinApp.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

namespace {
std::function<DROPEFFECT(COleDataSource&, DWORD)> g_dragAnswer;
}  // namespace

void VlSetDragAnswer(std::function<DROPEFFECT(COleDataSource& source, DWORD allowed)> answer) {
  g_dragAnswer = std::move(answer);
}

// The mime type that marks a drag of this process (its process id).
const char* VlDragSourceMime() { return "application/x-vorlant-drag-source"; }

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, FORMATETC*) {
  std::vector<BYTE> bytes = VlGlobalBytes(hGlobal);
  // The bytes were copied above, so the block can go; the caller must not use the handle again.
  GlobalFree(hGlobal);
  CacheData(cfFormat, bytes);
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, const std::vector<BYTE>& data) {
  // A known format is replaced in place, so it keeps its position and occurs only once.
  for (auto& item : m_items)
    if (item.format == cfFormat) {
      item.data = data;
      return;
    }
  m_items.push_back({cfFormat, data});
}

void COleDataSource::Empty() { m_items.clear(); }

namespace {

Qt::DropActions ActionsOf(DWORD effects) {
  Qt::DropActions a;
  if (effects & DROPEFFECT_COPY) a |= Qt::CopyAction;
  if (effects & DROPEFFECT_MOVE) a |= Qt::MoveAction;
  if (effects & DROPEFFECT_LINK) a |= Qt::LinkAction;
  return a;
}

DROPEFFECT EffectOf(Qt::DropAction a) {
  switch (a) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    case Qt::LinkAction: return DROPEFFECT_LINK;
    // Ignored drags and the remaining Qt actions count as no effect.
    default: return DROPEFFECT_NONE;
  }
}

}  // namespace

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource*) {
  if (m_items.empty())
    return DROPEFFECT_NONE;
  // The answer is cut to what was allowed: with copy and move (3) allowed, an answer of link (4)
  // becomes 0. The scroll bit passes in any case.
  if (g_dragAnswer)
    return g_dragAnswer(*this, dwEffects) & (dwEffects | DROPEFFECT_SCROLL);
  VlIdleBlock noIdle;
  if (lpRectStartDrag) {
    // The drag starts once the pointer leaves the rectangle; a release
    // inside it was a click.
    QRect start(lpRectStartDrag->left, lpRectStartDrag->top, lpRectStartDrag->right - lpRectStartDrag->left,
                lpRectStartDrag->bottom - lpRectStartDrag->top);
    for (;;) {
      if (!(QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)))
        return DROPEFFECT_NONE;
      if (!start.contains(QCursor::pos()))
        break;
      // Qt updates the button state while it handles events; without this call the loop would not
      // see the release.
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }
  QWidget* source = QApplication::activeWindow();
  if (!source)
    if (CWnd* main = AfxGetMainWnd())
      source = VlWidgetOf(main);
  if (!source)
    return DROPEFFECT_NONE;
  auto* mime = new QMimeData;
  for (const auto& item : m_items) {
    CString type = CClipboardService::GetMimeType(item.format);
    if (type.IsEmpty())
      continue;
    mime->setData(QString::fromLatin1(static_cast<const char*>(type)),
                  QByteArray(reinterpret_cast<const char*>(item.data.data()), static_cast<int>(item.data.size())));
  }
  // The receiving side compares this id with its own to tell whether the drag began in the same
  // process.
  mime->setData(VlDragSourceMime(), QByteArray::number(static_cast<qlonglong>(::getpid())));
  QDrag drag(source);
  // The drag takes ownership of mime here, so it is not deleted in this function.
  drag.setMimeData(mime);
  Qt::DropActions actions = ActionsOf(dwEffects);
  Qt::DropAction preferred = (dwEffects & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction;
  return EffectOf(drag.exec(actions, preferred));
}
