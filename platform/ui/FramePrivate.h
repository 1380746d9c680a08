// Inside the window library only (includes Qt): what frames keep about
// their main window, their docked bars and the MDI children.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <vector>

#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"

class QMdiArea;
class QMdiSubWindow;
class QDockWidget;
class QToolBar;
class QStatusBar;

struct CFrameWnd::Impl {
  CFrameWnd* frame = nullptr;
  QPointer<QMainWindow> main;  // null for a frame that is not a main window
  QPointer<QWidget> central;
  // The docked bars by side, row by row, each row in order.
  std::map<UINT, std::vector<std::vector<CControlBar*>>> rows;
  CControlBar* lastDocked[4] = {nullptr, nullptr, nullptr, nullptr};
  bool inRecalc = false;
  bool destroying = false;  // WM_DESTROY came: children go without ceremony
  CCreateContext* creating = nullptr;
  // Panes (bars that are neither toolbars nor the status bar) sit in dock
  // widgets the frame makes for them.
  std::map<CControlBar*, QPointer<QDockWidget>> docks;
  // The size each pane had before it first docked: the size it opens at.
  std::map<CControlBar*, CSize> dockWant;

  // Lays the bars of one side out in Qt as the rows say.
  void ApplySide(UINT side);
  void RemoveFromRows(CControlBar* bar);
  bool FindInRows(CControlBar* bar, UINT& side, int& row, int& col) const;
};

struct CMDIFrameWnd::MdiImpl {
  QPointer<QMdiArea> area;
  CWnd* client = nullptr;  // the MDI client window (m_hWndMDIClient)
  std::vector<CMDIChildWnd*> children;  // in creation order
  CMDIChildWnd* active = nullptr;
  bool switching = false;
};

// The Qt side of a bar: the widget it sits in inside a main window (a
// QToolBar for toolbars, a QDockWidget for panes, the status bar itself).
QWidget* VlBarContainer(CControlBar* bar);
// Side index 0..3 of AFX_IDW_DOCKBAR_TOP, LEFT, RIGHT, BOTTOM; -1 else.
int VlSideIndex(UINT side);
Qt::ToolBarArea VlToolBarArea(UINT side);
Qt::DockWidgetArea VlDockArea(UINT side);

// The frame's QMainWindow (or null).
QMainWindow* VlMainWindowOf(CFrameWnd* frame);
