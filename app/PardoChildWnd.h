// The window around one editing view of one sheet: named after the design
// and the sheet, opened maximised when the preferences ask for it, and
// telling the bird's-eye and symbol browser panes which view is active.
#pragma once

#include "platform/qsgen/ui/ResizeMDIChildWnd.h"

class CPardoView;

class CPardoChildWnd : public CResizeMDIChildWnd {
  DECLARE_DYNCREATE(CPardoChildWnd)

 public:
  CPardoChildWnd() = default;
  ~CPardoChildWnd() override = default;

  // "<design title>:<sheet name>", with " *" while the sheet or its undo
  // store holds changes. Nothing without a view showing a sheet of a
  // design.
  void SetTitleFromSheet();
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The design icon on the title bar.
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW |
                                                      FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void ActivateFrame(int nCmdShow = -1) override;

  // The caption SetTitleFromSheet would give; empty when it gives none.
  CString MakeSheetTitle() const;
  CPardoView* GetPardoView() const;

  // Set while the frame shows the print preview.
  DWORD m_bPrintPreview = 0;

 protected:
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  bool m_openMaximized = false;
};
