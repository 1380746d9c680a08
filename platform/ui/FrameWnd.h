// Frame windows: the main window and the windows around views. A frame
// holds a menu bar, control bars docked on its sides and one client area:
// a view (CFrameWnd), or the MDI client that holds the child frames
// (CMDIFrameWnd). Commands go from the frame to its active view first.
#pragma once

#include <vector>

#include "platform/mfc/Lists.h"
#include "platform/mfc/String.h"
#include "platform/ui/Wnd.h"

class CControlBar;
class CDocTemplate;
class CDocument;
class CMDIChildWnd;
class CMenu;
class CStatusBar;
class CView;
struct CPrintPreviewState;

// Frame styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

// Child window ids the frames look for.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;     // 59392
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;  // 59393
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Window messages of the frames.
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
constexpr UINT MDITILE_SKIPDISABLED = 0x0002;

// WM_MDIACTIVATE to a child: wParam the child losing activation, lParam
// the one gaining it.
#define ON_WM_MDIACTIVATE()                                                              \
  VL_ON_WM(WM_MDIACTIVATE,                                                               \
           self->OnMDIActivate(reinterpret_cast<HWND>(call.lParam) == self->m_hWnd,      \
                               CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)),    \
                               CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)));   \
           return TRUE;)

// Placement of a top-level window, as stored between runs.
constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 1;
  POINT ptMinPosition{-1, -1};
  POINT ptMaxPosition{-1, -1};
  RECT rcNormalPosition{0, 0, 0, 0};
};

// What a frame is created with: the view class to make in it, the
// document it shows and the template that made them.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the window with the menu, accelerators and title of resource
  // nIDResource (the title is string nIDResource, up to its first "\n").
  virtual BOOL LoadFrame(UINT nIDResource,
                         DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

  // --- Views and documents ---
  CView* GetActiveView() const { return m_pViewActive; }
  // Deactivates the old view and activates the new one (either may be null).
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  // The frame whose view is active: a main MDI frame answers its active
  // child; others answer themselves.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  // Makes the view of pContext in this frame, with id nID.
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Sends the first-update to every view of the frame, activates the first
  // one and shows the frame when asked.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);

  // --- Caption ---
  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(const char* title) { m_strTitle = title; }
  // With FWS_ADDTOTITLE: "<title> - <document>" style captions; the main
  // MDI frame shows "<title> - <active child's caption>".
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(const char* lpszDocName);

  // --- Messages in the status bar ---
  void SetMessageText(const char* lpszText);
  void SetMessageText(UINT nID);
  // The prompt of command nID: its string up to the first "\n".
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  // The tooltip of command nID: its string after the first "\n".
  virtual void GetToolTipString(UINT nID, CString& rTip) const;
  CWnd* GetMessageBar();
  // The id of the command whose prompt shows (0 none, AFX_IDS_IDLEMESSAGE
  // the idle text).
  UINT GetShownMessageId() const { return m_nIDTracking; }

  // Entering and leaving print preview; the frame hides its bars while
  // previewing.
  virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
  BOOL IsInPreviewMode() const { return m_bPreview; }

  // --- Control bars ---
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetDockingSides() const { return m_dwDockStyle; }
  // Docks the bar on the side nDockBarID (AFX_IDW_DOCKBAR_*, 0 any side
  // the bar allows). A rectangle that lies in a row of bars already docked
  // there joins that row after the bar it follows; otherwise a new row.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void FloatControlBar(CControlBar* pBar, CPoint point);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  // Lays the bars and the client area out again.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  // The bars' places, sides, rows and visibility, kept in the settings
  // store under "<profile>-Summary" (versioned text). A missing, damaged or
  // older state leaves the current layout.
  void LoadBarState(const char* lpszProfileName);
  void SaveBarState(const char* lpszProfileName) const;
  // The bar layout as text and back, as the store keeps it.
  CString GetBarStateText() const;
  BOOL SetBarStateText(const CString& text);

  // Every bar of the frame, in creation order (CControlBar*).
  CPtrList m_listControlBars;

  // --- Placement of a top-level frame ---
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);

  // --- Overrides ---
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;

  // Runs every bar's update handlers (at idle).
  void OnIdleUpdateCmdUI();
  BOOL IsFrameWnd() const override { return TRUE; }
  // Makes the menu the frame's menu (GetMenu) and shows it as the menu
  // bar of a main window.
  void ShowMenuBar(CMenu* pMenu);

  // Called by the framework for every bar it makes (CControlBar::Create).
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);

  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  // Let the system choose the place and size.
  static const RECT rectDefault;

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  // Builds the menu bar from the menu resource.
  void LoadMenuBar(UINT nIDResource);
  // The caption "<title> - <doc>" (or only one of them).
  CString MakeCaption(const char* lpszDocName) const;

 public:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUIMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMenuChanged(WPARAM wParam, LPARAM lParam);
  // The menu bar of a main window shows GetMenu()'s popups.
  void RebuildMenuBar();
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 protected:
  CString m_strTitle;
  CView* m_pViewActive = nullptr;
  DWORD m_dwDockStyle = 0;
  BOOL m_bPreview = FALSE;
  UINT m_nIDTracking = 0;
  UINT m_nIDLastMessage = 0;
  bool m_inSetFocus = false;
  // The menu loaded by LoadFrame, owned by the frame.
  CMenu* m_pLoadedMenu = nullptr;

 private:
  friend class CControlBar;
  friend class CView;

 public:
  struct Impl;
  Impl* m_frameImpl = nullptr;
};

// The main window of a multi-document program: its client area is the MDI
// client holding the child frames, and its menu bar shows the active
// child's menu, else its own.
class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIFrameWnd)

 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // The active child frame and whether it is maximised.
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIActivate(CWnd* pWndActivate);
  void MDINext();
  void MDIPrev();
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  void MDITile(int nType = MDITILE_SKIPDISABLED);
  void MDICascade(int nType = 0);
  // The child frames, in the order of the Window popup's list.
  std::vector<CMDIChildWnd*> GetMDIChildren() const;

  CFrameWnd* GetActiveFrame() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Shows the menu as the menu bar (null: the frame's own), with the window
  // list appended to its "&Window" popup.
  void MDISetMenu(CMenu* pMenu);
  CMenu* GetDefaultMenu() const { return m_pMenuDefault; }

  // The MDI client: WM_MDIACTIVATE, WM_MDIRESTORE, WM_MDITILE,
  // WM_MDICASCADE, WM_MDINEXT, WM_MDIMAXIMIZE and WM_MDIGETACTIVE sent to
  // it act on the children.
  HWND m_hWndMDIClient = nullptr;

  // The child frames call these as they come and go.
  void OnChildCreated(CMDIChildWnd* pChild);
  void OnChildDestroyed(CMDIChildWnd* pChild);
  void OnChildActivated(CMDIChildWnd* pChild);

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void RefreshWindowList();

  afx_msg void OnWindowTile();
  afx_msg void OnWindowCascade();
  afx_msg void OnWindowArrange();
  afx_msg void OnWindowNew();
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  afx_msg BOOL OnWindowListCommand(UINT nID);
  afx_msg void OnUpdateWindowList(CCmdUI* pCmdUI);
 public:
  afx_msg void OnDestroy();
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  DECLARE_MESSAGE_MAP()

  CMenu* m_pMenuDefault = nullptr;

 public:
  // The window system's side (private to the window library).
  struct MdiImpl;
  MdiImpl* m_mdiImpl = nullptr;
};

// A document window inside the MDI client. It carries the menu of its
// document type, which the main frame shows while it is active.
class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)

 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                      const RECT& rect = CFrameWnd::rectDefault,
                      CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

  CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  BOOL IsMaximized() const;
  BOOL IsIconic() const;

  void ActivateFrame(int nCmdShow = -1) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL DestroyWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The menu the main frame shows while this child is active.
  CMenu* m_pSharedMenu = nullptr;
  HACCEL m_hAccelShared = nullptr;

 protected:
  // Told of activation changes: the child losing activation first, then the
  // one gaining it.
 public:
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  friend class CMDIFrameWnd;
  CMDIFrameWnd* m_pMDIFrame = nullptr;
};
