// Windows for the frame tests: an application that records the commands
// reaching it, a document, a view and a child frame that record theirs,
// and a settings store of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/Profile.h"
#include "platform/registry/WinReg.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

// Commands each level of the route answers; kShared is answered by all, so
// the first level in the route takes it.
constexpr UINT kViewCmd = 33001;
constexpr UINT kDocCmd = 33002;
constexpr UINT kChildCmd = 33003;
constexpr UINT kMainCmd = 33004;
constexpr UINT kAppCmd = 33005;
constexpr UINT kNobodyCmd = 33006;
constexpr UINT kDisabledCmd = 33007;

// Who ran a command, in order.
std::vector<std::string>& Ran();

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("Vorlant") {}
  int idles = 0;
  BOOL OnIdle(LONG lCount) override {
    ++idles;
    return CWinApp::OnIdle(lCount);
  }
  afx_msg void OnAppCmd() { Ran().push_back("app"); }
  afx_msg void OnShared() { Ran().push_back("app"); }
  DECLARE_MESSAGE_MAP()
};

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  afx_msg void OnDocCmd() { Ran().push_back("doc"); }
  DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
 public:
  void OnDraw(CDC* pDC) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
    updates.push_back(lHint);
    CView::OnUpdate(pSender, lHint, pHint);
  }
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override {
    activations.push_back(bActivate ? 1 : 0);
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  }
  afx_msg void OnViewCmd() { Ran().push_back("view"); }
  afx_msg void OnDisabledCmd() { Ran().push_back("disabled ran"); }
  afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  std::vector<LPARAM> updates;
  std::vector<int> activations;
  DECLARE_MESSAGE_MAP()
};

class CTestChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTestChild)
 public:
  afx_msg void OnChildCmd() { Ran().push_back("child"); }
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  DECLARE_MESSAGE_MAP()
};

class CTestMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CTestMainFrame)
 public:
  afx_msg void OnMainCmd() { Ran().push_back("main"); }
  DECLARE_MESSAGE_MAP()
};

extern CTestApp theApp;

// Activation notes of the child frames: "+<title>" gained, "-<title>" lost.
std::vector<std::string>& Activations();

// A main frame on the program's menu 424 with template 425 (design windows
// of CTestDoc in CTestChild with CTestView), settings in a scratch file.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CTestMainFrame* MakeMainFrame();
  CTestDoc* NewDocument();
  static std::string Text(const CString& s) { return std::string(static_cast<const char*>(s)); }
  // The top-level items of a menu, mnemonics and all.
  static std::vector<std::string> MenuTexts(CMenu* menu);
  static std::string OutDir();

  CTestMainFrame* m_frame = nullptr;
  CMultiDocTemplate* m_template = nullptr;
  std::filesystem::path m_dir;
};
