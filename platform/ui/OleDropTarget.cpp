/*
 * Routes drags and dropped files to the windows that want them. An application-wide event filter
 * turns Qt's drag events into calls of Over, Leave and Drop, which find the nearest registered
 * target at or above the window and call its handlers. When no target takes a drop of files, a
 * window that accepts files gets WM_DROPFILES with a handle from a table. One Drag record holds
 * the state between events, and the simulated drops run through the same functions.
 */
#include "platform/ui/OleDropTarget.h"

#include <unistd.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/ui/OleDataSource.h"
#include "platform/ui/OleDropPrivate.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

const char* VlDragSourceMime();

namespace {

// Maps a window to its target without owning it; Register adds the entry and Revoke, which the
// destructor also calls, removes it.
std::map<HWND, COleDropTarget*>& Targets() {
  static std::map<HWND, COleDropTarget*> targets;
  return targets;
}

// --- Dropped files by handle ---
struct DropFiles {
  std::vector<CString> paths;
  POINT pt{0, 0};
};
std::map<UINT_PTR, DropFiles>& Drops() {
  static std::map<UINT_PTR, DropFiles> drops;
  return drops;
}
// Handles are running numbers looked up in Drops, not pointers, so a finished handle simply finds
// nothing.
UINT_PTR g_nextDrop = 0x100;

// The registered window at or above wnd, and pt in its client coordinates.
COleDropTarget* TargetFor(CWnd* wnd, CPoint& pt) {
  for (CWnd* w = wnd; w; w = w->GetParent()) {
    if (COleDropTarget* t = COleDropTarget::FromWindow(w)) {
      // The point is converted only when a parent was found; with no target it keeps the caller's
      // coordinates.
      if (w != wnd)
        wnd->MapWindowPoints(w, &pt, 1);
      return t;
    }
  }
  return nullptr;
}

// The same upward walk as TargetFor, but for windows that accept files; pt ends up in the client
// coordinates of the window returned.
CWnd* FileWindowFor(CWnd* wnd, CPoint& pt) {
  for (CWnd* w = wnd; w; w = w->GetParent())
    if (w->IsAcceptingFiles()) {
      if (w != wnd)
        wnd->MapWindowPoints(w, &pt, 1);
      return w;
    }
  return nullptr;
}

std::shared_ptr<COleDataObject::Source> SourceOf(const COleDataSource& source) {
  auto s = std::make_shared<COleDataObject::Source>();
  // The items are copied, and the reader keeps its own copy, so later changes to the data source
  // do not reach a running drag.
  std::vector<CClipboardService::Item> items = source.GetItems();
  for (const auto& i : items)
    s->formats.push_back(i.format);
  s->read = [items](CLIPFORMAT cf, std::vector<BYTE>& out) {
    for (const auto& i : items)
      if (i.format == cf) {
        out = i.data;
        return true;
      }
    return false;
  };
  s->local = true;
  return s;
}

std::shared_ptr<COleDataObject::Source> SourceOf(const QMimeData* mime) {
  auto s = std::make_shared<COleDataObject::Source>();
  // Qt owns the mime data. The guard turns null when it is destroyed, and a later read then fails
  // instead of touching freed memory.
  QPointer<const QMimeData> guard(mime);
  s->read = [guard](CLIPFORMAT cf, std::vector<BYTE>& out) {
    if (!guard)
      return false;
    CString type = CClipboardService::GetMimeType(cf);
    QString t = QString::fromLatin1(static_cast<const char*>(type));
    if (type.IsEmpty() || !guard->hasFormat(t))
      return false;
    QByteArray b = guard->data(t);
    out.assign(b.begin(), b.end());
    return true;
  };
  if (mime->hasUrls())
    for (const QUrl& u : mime->urls())
      if (u.isLocalFile()) {
        // Only local files come this far, since other URLs have no path; the name is turned into
        // the bytes the file system uses.
        QByteArray bytes = QFile::encodeName(u.toLocalFile());
        s->files.push_back(CString(bytes.constData(), static_cast<int>(bytes.size())));
      }
  // The mark alone is not enough, because another process running this code sets it too; the
  // process id must match as well.
  s->local = mime->hasFormat(VlDragSourceMime()) &&
             mime->data(VlDragSourceMime()) == QByteArray::number(static_cast<qlonglong>(::getpid()));
  return s;
}

HDROP MakeDrop(const std::vector<CString>& paths, CPoint pt) {
  UINT_PTR key = g_nextDrop++;
  Drops()[key] = DropFiles{paths, POINT{pt.x, pt.y}};
  return reinterpret_cast<HDROP>(key);
}

BOOL SendFiles(CWnd* wnd, const std::vector<CString>& paths, CPoint pt) {
  // Taken before the message, since the handler may destroy the window; the result tells whether
  // it survived.
  HWND h = wnd->GetSafeHwnd();
  HDROP drop = MakeDrop(paths, pt);
  wnd->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  // A handler that did not finish leaves no handle behind.
  DragFinish(drop);
  return IsWindow(h);
}

DWORD KeyStateOf(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  DWORD s = 0;
  if (b & Qt::LeftButton) s |= MK_LBUTTON;
  if (b & Qt::RightButton) s |= MK_RBUTTON;
  if (b & Qt::MiddleButton) s |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) s |= MK_SHIFT;
  if (m & Qt::ControlModifier) s |= MK_CONTROL;
  if (m & Qt::AltModifier) s |= MK_ALT;
  return s;
}

// Qt wants a single action, so the order decides: move before copy before link. Copy and move
// together (3) give a move.
Qt::DropAction ActionOf(DROPEFFECT e) {
  if (e & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (e & DROPEFFECT_COPY) return Qt::CopyAction;
  if (e & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

DROPEFFECT AllowedOf(Qt::DropActions a) {
  DROPEFFECT e = 0;
  if (a & Qt::CopyAction) e |= DROPEFFECT_COPY;
  if (a & Qt::MoveAction) e |= DROPEFFECT_MOVE;
  if (a & Qt::LinkAction) e |= DROPEFFECT_LINK;
  return e;
}

// A drag over one of the windows, from the first enter to the leave or
// the drop.
struct Drag {
  // The registered window that last got OnDragEnter, or null. Keyed by the target's window, so
  // moving between its children causes no leave and enter.
  HWND over = nullptr;
  bool files = false;
  COleDataObject data;
};
Drag& Current() {
  static Drag d;
  return d;
}

// The drag steps shared by the window system's events and the tests.
DROPEFFECT Over(CWnd* wnd, std::shared_ptr<const COleDataObject::Source> src, CPoint pt, DWORD keys,
                DROPEFFECT allowed, bool enter) {
  Drag& d = Current();
  CPoint local = pt;
  COleDropTarget* target = TargetFor(wnd, local);
  if (target) {
    CWnd* tw = target->GetWindow();
    // The pointer came to another target: the old one is told to leave first. It is looked up
    // again by handle because its window or registration may have ended meanwhile.
    if (d.over && d.over != tw->GetSafeHwnd()) {
      if (CWnd* old = CWnd::FromHandle(d.over))
        if (COleDropTarget* ot = COleDropTarget::FromWindow(old))
          ot->OnDragLeave(old);
      d.over = nullptr;
    }
    d.files = false;
    // Attached anew at each step, because each Qt event builds its own source.
    d.data.Attach(src);
    // The state decides between enter and over: the first step on a target is an enter, whichever
    // event brought it.
    if (!d.over) {
      d.over = tw->GetSafeHwnd();
      return target->OnDragEnter(tw, &d.data, keys, local) & allowed;
    }
    DROPEFFECT scroll = target->OnDragScroll(tw, keys, local);
    if (scroll & DROPEFFECT_SCROLL)
      return scroll & allowed;
    return target->OnDragOver(tw, &d.data, keys, local) & allowed;
  }
  // No registered target, so files can still go to a window that accepts them, offered as a copy.
  CPoint fpt = pt;
  if (!src->files.empty() && FileWindowFor(wnd, fpt)) {
    d.files = true;
    return DROPEFFECT_COPY & allowed;
  }
  return DROPEFFECT_NONE;
}

// Ends the current drag without a drop. With no window entered it only releases the data, so it
// may be called at any time.
void Leave() {
  Drag& d = Current();
  if (d.over)
    if (CWnd* old = CWnd::FromHandle(d.over))
      if (COleDropTarget* t = COleDropTarget::FromWindow(old))
        t->OnDragLeave(old);
  d.over = nullptr;
  d.data.Release();
}

DROPEFFECT Drop(CWnd* wnd, std::shared_ptr<const COleDataObject::Source> src, CPoint pt, DROPEFFECT effect,
                DROPEFFECT allowed) {
  Drag& d = Current();
  CPoint local = pt;
  COleDropTarget* target = TargetFor(wnd, local);
  if (target && effect != DROPEFFECT_NONE) {
    CWnd* tw = target->GetWindow();
    d.data.Attach(src);
    // Cleared before the handlers run, so a target that gets the drop is not also sent
    // OnDragLeave.
    d.over = nullptr;
    // OnDropEx is asked first; only its -1 passes the decision to OnDrop, whose success reports
    // the effect agreed on.
    DROPEFFECT ex = target->OnDropEx(tw, &d.data, effect, allowed, local);
    DROPEFFECT result = ex != static_cast<DROPEFFECT>(-1)
                            ? ex
                            : (target->OnDrop(tw, &d.data, effect, local) ? effect : DROPEFFECT_NONE);
    // The data object serves the handlers only during the call; a target that needs the data later
    // must copy it.
    d.data.Release();
    return result;
  }
  CPoint fpt = pt;
  if (CWnd* fw = !src->files.empty() ? FileWindowFor(wnd, fpt) : nullptr) {
    // The drag is ended before the message goes out, so a target that was entered hears of the
    // leave before WM_DROPFILES is handled.
    Leave();
    SendFiles(fw, src->files, fpt);
    return DROPEFFECT_COPY;
  }
  Leave();
  return DROPEFFECT_NONE;
}

class DropFilter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Installed on the application, the filter sees the events of all its objects, so others are
    // let through at once.
    auto t = e->type();
    if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::DragLeave && t != QEvent::Drop)
      return false;
    auto* w = qobject_cast<QWidget*>(o);
    CWnd* wnd = w ? VlWndAtOrAbove(w) : nullptr;
    if (!wnd)
      return false;
    // Must come before the cast below: a leave event is not a QDropEvent and carries no position
    // or data.
    if (t == QEvent::DragLeave) {
      Leave();
      return false;
    }
    auto* de = static_cast<QDropEvent*>(e);
    QWidget* client = wnd->GetImpl() ? wnd->GetImpl()->Client() : w;
    // The position goes through the top-level window to the client widget. With the widget at
    // (10,20), the client at (0,30) and the event at (5,15), this gives (15,35) and then (15,5).
    QPoint p = w->mapTo(w->window(), de->position().toPoint());
    p = client ? client->mapFrom(w->window(), p) : p;
    CPoint pt(p.x(), p.y());
    DWORD keys = KeyStateOf(de->buttons(), de->modifiers());
    DROPEFFECT allowed = AllowedOf(de->possibleActions());
    auto src = SourceOf(de->mimeData());
    if (t == QEvent::Drop) {
      // Asked once more at the drop, so the effect fits the final point and keys.
      DROPEFFECT effect = Over(wnd, src, pt, keys, allowed, false);
      DROPEFFECT result = Drop(wnd, src, pt, effect, allowed);
      if (result != DROPEFFECT_NONE) {
        // The action is set before accept, which keeps it, so the drag's source learns what really
        // happened.
        de->setDropAction(ActionOf(result));
        de->accept();
      } else {
        de->ignore();
      }
      return true;
    }
    DROPEFFECT effect = Over(wnd, src, pt, keys, allowed, t == QEvent::DragEnter);
    if (effect != DROPEFFECT_NONE) {
      de->setDropAction(ActionOf(effect));
      de->accept();
    } else {
      de->ignore();
    }
    return true;
  }
};

}  // namespace

void VlInstallDropHandling() {
  static bool done = false;
  // Without an application nothing is marked as done, so a later call can still install the
  // filter.
  if (done || !qApp)
    return;
  done = true;
  qApp->installEventFilter(new DropFilter);
}

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  if (!pWnd || !pWnd->GetSafeHwnd())
    return FALSE;
  // A target serves one window at a time, so an earlier registration ends first.
  Revoke();
  VlInstallDropHandling();
  m_pWnd = pWnd;
  m_hWnd = pWnd->GetSafeHwnd();
  Targets()[m_hWnd] = this;
  // Qt sends drag events only to widgets that accept drops.
  if (QWidget* w = VlWidgetOf(pWnd))
    w->setAcceptDrops(true);
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd)
    return;
  auto it = Targets().find(m_hWnd);
  // Another target may have registered the same window since; its entry must stay.
  if (it != Targets().end() && it->second == this)
    Targets().erase(it);
  // The drag forgets the window silently: no OnDragLeave is sent to a target that is being
  // revoked.
  if (Current().over == m_hWnd)
    Current().over = nullptr;
  m_hWnd = nullptr;
  m_pWnd = nullptr;
}

COleDropTarget* COleDropTarget::FromWindow(const CWnd* pWnd) {
  if (!pWnd || !IsWindow(pWnd->GetSafeHwnd()))
    return nullptr;
  auto it = Targets().find(pWnd->GetSafeHwnd());
  return it == Targets().end() ? nullptr : it->second;
}

// The base handlers refuse everything, so a derived target overrides what it supports.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  return static_cast<DROPEFFECT>(-1);
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  auto it = Drops().find(reinterpret_cast<UINT_PTR>(hDrop));
  if (it == Drops().end())
    return 0;
  const auto& paths = it->second.paths;
  // Tested before the range check, which would otherwise answer 0 for this index.
  if (iFile == 0xFFFFFFFF)
    return static_cast<UINT>(paths.size());
  if (iFile >= paths.size())
    return 0;
  const CString& p = paths[iFile];
  UINT len = static_cast<UINT>(p.GetLength());
  if (!lpszFile || cch == 0)
    return len;
  // One byte is kept for the NUL: a path of 10 bytes with a buffer of 5 copies 4 and answers 4.
  // Without a buffer the full length, 10, is returned.
  UINT n = std::min(len, cch - 1);
  std::memcpy(lpszFile, static_cast<const char*>(p), n);
  lpszFile[n] = 0;
  return n;
}

// The point is in client coordinates of the window that was sent WM_DROPFILES.
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt) {
  auto it = Drops().find(reinterpret_cast<UINT_PTR>(hDrop));
  if (it == Drops().end() || !lppt)
    return FALSE;
  *lppt = it->second.pt;
  return TRUE;
}

void DragFinish(HDROP hDrop) { Drops().erase(reinterpret_cast<UINT_PTR>(hDrop)); }

DROPEFFECT VlSimulateDrop(CWnd* target, const COleDataSource& source, CPoint pt, DWORD keyState,
                          DROPEFFECT allowed) {
  if (!target)
    return DROPEFFECT_NONE;
  auto src = SourceOf(source);
  // Clears what an earlier drag left, so the first step below is an enter.
  Leave();
  DROPEFFECT effect = Over(target, src, pt, keyState, allowed, true);
  // A real drag sends at least one over after the enter; a target that refused the enter is not
  // asked again.
  if (effect != DROPEFFECT_NONE)
    effect = Over(target, src, pt, keyState, allowed, false);
  if (effect == DROPEFFECT_NONE) {
    Leave();
    return DROPEFFECT_NONE;
  }
  return Drop(target, src, pt, effect, allowed);
}

BOOL VlSimulateFileDrop(CWnd* target, const std::vector<CString>& paths, CPoint pt) {
  if (!target)
    return FALSE;
  // Registered targets are passed over here; the files go straight to the accepting window.
  CPoint fpt = pt;
  CWnd* fw = FileWindowFor(target, fpt);
  if (!fw)
    return FALSE;
  SendFiles(fw, paths, fpt);
  return TRUE;
}
