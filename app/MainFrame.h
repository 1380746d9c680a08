// The main window: the design windows inside, the four toolbars, the status
// bar and the three panes around them; the list of open designs and the
// active one; File New, Open and Save All, the window and bar commands; the
// settings written when it closes. It is also the editing view's frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/BirdsEyeBar.h"
#include "app/HierarchyBar.h"
#include "app/SymbolsBar.h"
#include "automation/MDIAddInFrameWnd.h"
#include "platform/mfc/String.h"
#include "platform/storage/Clsid.h"
#include "platform/qsgen/ui/CustToolBar.h"
#include "platform/qsgen/ui/QSStatusBarWnd.h"
#include "view/ViewFrame.h"

class CPardoDoc;
class CPardoView;
class CProfileStore;
class CSheet;

class CMainFrame : public CMDIAddInFrameWnd, public CViewFrame {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  // Posted to itself once start-up is done: opens the command line's design.
  static constexpr UINT WM_OPEN_STARTUP_DOCUMENT = WM_APP + 0x101;
  // The selection File Open can take, in characters, as it counts them.
  static constexpr int kOpenBufferSize = 10000;

  CMainFrame();
  ~CMainFrame() override;

  // --- Creation and settings ---
  BOOL CreateBars();
  // Docks bar in previous's row, just after it.
  void DockBarNextTo(CControlBar* bar, CControlBar* previous);
  void LoadSettings();
  void SaveSettings(CFrameWnd* frame);
  // Shows the frame at its saved place (nCmdShow 0 keeps it hidden).
  void RestoreWindowPlacement(int nCmdShow);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The views end their actions; FALSE when the frame may not close.
  BOOL PrepareClose();

  // --- Documents and windows ---
  CPardoDoc* SetActiveDocument(CPardoDoc* document);
  CPardoDoc* GetActivePardoDocument() const { return m_pActiveDocument; }
  void AddDocument(CPardoDoc* document);
  void RemoveDocument(CPardoDoc* document);
  int GetDocumentCount() const { return static_cast<int>(m_documents.size()); }
  CPardoDoc* GetDocument(int i) const;
  int UpdateAllDocuments();
  // Opens a window for a sheet that has none.
  void OpenSheetWindow(CSheet* sheet);
  // Activates the child frame showing the sheet (restored when iconic), or
  // opens a window for it.
  void ActivateOrOpenSheet(CSheet* sheet);
  // Documents of other programs have no windows here.
  CWnd* CreateActiveXDocument(const VlClsid& clsid, const char* path) { return nullptr; }
  BOOL ShowInPlaceControlBars(BOOL bShow) { return FALSE; }
  // Removes the sheet of the hierarchy pane's context (see the command).
  void RemoveSheet(CSheet* sheet);

  // --- File filters ---
  // Appends the add-ins' export formats to filter (pairs of NUL-ended name
  // and pattern); count and listed grow with it.
  void AppendAddInExportFilters(std::string& filter, int& count, CString& listed) const;
  void AppendAddInImportFilters(std::string& filter, int& count, CString& listed) const;
  // The index-th pair (from 1) of a filter list; outputs unchanged beyond.
  static void GetFilterPair(const std::string& filter, int index, CString& name,
                            CString& pattern);
  CAddIn* FindAddInForFilter(int& index, const CString& name, const CString& pattern,
                             BOOL import) const;
  // The File Open filter list, with the number of pairs.
  std::string BuildOpenFilter(int& count) const;

  // --- Status bar ---
  void SetStatusText(const CString& text) override;
  void SetStatusCoordinates(int x, int y) override;
  // The running command's prompt shows in the message pane; none gives
  // the idle text back.
  void SetPromptText(const CString& text) override;
  CQSStatusBar* GetStatusBar();
  CQSStatusBarWnd& GetStatusBarWnd() { return m_wndStatusBar; }
  // " <x> <unit>" padded on the left to 15 characters.
  static CString FormatCoordinate(int value, double multiplication, const CString& unit);

  // --- Panes ---
  void SetBirdsEyeView(CPardoView* view);
  void RedrawBirdsEye() override;
  void RedrawBirdsEyeFrame() override;
  void InvalidateBirdsEyeRect(const CRect& rect) override;
  void InvalidateBirdsEyeObjects(const CPtrArray& rects) override;
  void SetBirdsEyeSheet(CPardoView* view) override { SetBirdsEyeView(view); }
  void SelectSheet(CSheet* sheet) override;
  void UpdateSymbolBrowser(CPardoDoc* document);
  CHierarchyBar& GetHierarchyBar() { return m_wndHierarchy; }
  CSymbolsBar& GetSymbolsBar() { return m_wndSymbolsBar; }
  CBirdsEyeBar& GetBirdsEyeBar() { return m_wndBirdsEye; }
  CCustToolBar& GetToolBar(int i);
  // The bar a toggle command shows and hides.
  CControlBar* BarOfCommand(UINT nID);

  // --- Add-ins ---
  int InvokeAttributeAddInMethod(int event, CSchemaPart* object, CSheet* sheet,
                                 const CPoint& point, const CPoint& screen) override;
  void LoadAddIns() override {}
  // The permission is the application's: its idle auto-save reads it.
  void SetAutoSaveAllowed(BOOL allowed) override;
  BOOL IsAutoSaveAllowed() const override;

  // The mouse hook: the views hear when the pointer leaves them.
  void OnMouseEvent(const MSG& msg);
  bool IsMouseHookInstalled() const { return m_bMouseHook; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg LRESULT OnOpenStartupDocument(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFileSaveAll();
  afx_msg void OnUpdateFileSaveAll(CCmdUI* pCmdUI);
  afx_msg void OnWindowTile();
  afx_msg void OnWindowClose();
  afx_msg void OnWindowCloseAll();
  afx_msg void OnUpdateNeedsChild(CCmdUI* pCmdUI);
  afx_msg void OnUpdateClosing(CCmdUI* pCmdUI);
  afx_msg BOOL OnBarToggle(UINT nID);
  afx_msg void OnUpdateBarToggle(CCmdUI* pCmdUI);
  afx_msg void OnCustomize();
  afx_msg void OnVisualGrid();
  afx_msg void OnUpdateVisualGrid(CCmdUI* pCmdUI);
  afx_msg void OnGotoParentSheet();
  afx_msg void OnGotoSubSheet();
  afx_msg void OnRemoveSheet();
  afx_msg void OnUpdateRemoveSheet(CCmdUI* pCmdUI);
  afx_msg BOOL OnAddInCommand(UINT nID);
  DECLARE_MESSAGE_MAP()

  // Members, in this order.
  std::vector<CPardoDoc*> m_documents;
  CCustToolBar m_wndToolBar;
  CCustToolBar m_wndSelectionBar;
  CCustToolBar m_wndViewBar;
  CCustToolBar m_wndPlaceBar;
  CSymbolsBar m_wndSymbolsBar;
  CQSStatusBarWnd m_wndStatusBar;
  CBirdsEyeBar m_wndBirdsEye;
  CHierarchyBar m_wndHierarchy;
  CFrameWnd* m_pBarSite = this;
  CFrameWnd* m_pBarHolder = this;
  CWnd* m_pHookWindow = nullptr;
  bool m_bMouseHook = false;
  CPardoDoc* m_pActiveDocument = nullptr;
  // The last attribute-bound add-in event.
  CPoint m_addInSheetPoint;
  CPoint m_addInScreenPoint;
  CSchemaPart* m_pAddInPart = nullptr;
  CSheet* m_pAddInSheet = nullptr;

 private:
  CPardoView* ActiveSheetView() const;
  void InstallMouseHook();
  void RemoveMouseHook();
};
