// A window's acceptance of drags: Register hands it the drag messages
// (enter, over, leave, drop, with MK_ key states and client points).
// Windows that accept files (CWnd::DragAcceptFiles) get WM_DROPFILES with
// the dropped paths instead.
#pragma once

#include <vector>

#include "platform/ui/OleDataObject.h"
#include "platform/ui/Wnd.h"

class COleDataSource;

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)

 public:
  COleDropTarget();
  ~COleDropTarget() override;

  BOOL Register(CWnd* pWnd);
  void Revoke();
  CWnd* GetWindow() const { return m_pWnd; }

  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // -1: not handled here, OnDrop decides.
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                              DROPEFFECT dropList, CPoint point);
  // Near the window's edge: the base scrolls nothing.
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

  // The registered target of a window, or null.
  static COleDropTarget* FromWindow(const CWnd* pWnd);

 private:
  CWnd* m_pWnd = nullptr;
  HWND m_hWnd = nullptr;
};

// The paths of a WM_DROPFILES: DragQueryFile(h, 0xFFFFFFFF) counts them;
// with a buffer it copies path i (NUL-terminated, cut to the buffer) and
// answers its length; DragFinish frees the handle.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
void DragFinish(HDROP hDrop);

// Tests and the window system's drag: a drag of source over target's
// client point pt with the key state, ending in a drop; answers the
// effect. The same steps the window system's events take.
DROPEFFECT VlSimulateDrop(CWnd* target, const COleDataSource& source, CPoint pt, DWORD keyState,
                          DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
// Files dropped on a window that accepts them (or one of its parents):
// FALSE when none does.
BOOL VlSimulateFileDrop(CWnd* target, const std::vector<CString>& paths, CPoint pt);
// Hands Qt's drag and drop events to the windows; the frames call it.
void VlInstallDropHandling();
