/*
 * Builds and takes down the surroundings of each frame test: a settings store in the test's own
 * folder, a document template and, if the test asks, a main frame. The message maps send the test
 * commands to handlers that add a word to one shared list, and child frames note gained and lost
 * activation in another. Tests read these lists to see who acted and in what order, and SetUp
 * empties both before each test.
 */
#include "FrameFixture.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"

// The list is made on first use, so it is there whichever source file asks first.
std::vector<std::string>& Ran() {
  static std::vector<std::string> ran;
  return ran;
}

std::vector<std::string>& Activations() {
  static std::vector<std::string> notes;
  return notes;
}

// The one application of the test program.
CTestApp theApp;

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(kAppCmd, OnAppCmd)
  ON_COMMAND(kDocCmd, OnShared)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
  ON_COMMAND(kDocCmd, OnDocCmd)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_COMMAND(kViewCmd, OnViewCmd)
  ON_COMMAND(kDisabledCmd, OnDisabledCmd)
  ON_UPDATE_COMMAND_UI(kDisabledCmd, OnUpdateDisabled)
END_MESSAGE_MAP()

void CTestView::OnDraw(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, RGB(255, 255, 255));
  // Pixel (20, 20) lies in this block; a test reads it back as 0x005AC8, which is 0, 90, 200 in
  // hex.
  pDC->FillSolidRect(CRect(10, 10, 60, 40), RGB(0, 90, 200));
}

IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChild, CMDIChildWnd)
  ON_COMMAND(kChildCmd, OnChildCmd)
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

void CTestChild::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  CDocument* doc = GetActiveDocument();
  // Gives "+Pardo1" or "-Pardo2"; a child that has no document is noted with "?" as its title.
  Activations().push_back((bActivate ? "+" : "-") + std::string(doc ? static_cast<const char*>(doc->GetTitle()) : "?"));
}

IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
  ON_COMMAND(kMainCmd, OnMainCmd)
END_MESSAGE_MAP()

std::string FrameTest::OutDir() {
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  return VL_TEST_OUT_DIR;
}

void FrameTest::SetUp() {
  vltest::EnsureApplication();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  m_dir = std::filesystem::path(VL_TEST_OUT_DIR) / "frames" /
          (std::string(info->test_suite_name()) + "." + info->name());
  // The folder is named after the suite and the test, so files of an earlier run would otherwise
  // still be there.
  std::filesystem::remove_all(m_dir);
  std::filesystem::create_directories(m_dir);
  ::setenv("VL_REGISTRY_USER_FILE", (m_dir / "registry.ini").c_str(), 1);
  ::setenv("VL_REGISTRY_MACHINE_FILE", (m_dir / "machine.ini").c_str(), 1);
  // Must follow the two variables above, which name the files the store is read from.
  VlRegistryReload();
  VlSetRegistryKey("Quorbit Systems");
  VlSetProfileName("Vorlant\\5.5");
  Ran().clear();
  Activations().clear();
  // Drops boxes left over from before, so a test that counts them starts at none.
  vltest::TakeShownMessageBoxes();
  m_template = new CMultiDocTemplate(425, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                     RUNTIME_CLASS(CTestView));
  AfxGetDocManager()->AddDocTemplate(m_template);
}

void FrameTest::TearDown() {
  AfxGetDocManager()->CloseAllDocuments(TRUE);
  // This calls into the frame object, so a test that destroys the frame itself has to set m_frame
  // to null.
  if (m_frame) {
    HWND h = m_frame->GetSafeHwnd();
    if (IsWindow(h))
      m_frame->DestroyWindow();
  }
  theApp.m_pMainWnd = nullptr;
  m_frame = nullptr;
  AfxGetDocManager()->DeleteTemplates();
  vltest::PumpUntilIdle();
  VlSetRegistryKey(nullptr);
  ::unsetenv("VL_REGISTRY_USER_FILE");
  ::unsetenv("VL_REGISTRY_MACHINE_FILE");
  // With the variables gone, the reload lets go of this test's store before its folder is reused.
  VlRegistryReload();
}

CTestMainFrame* FrameTest::MakeMainFrame() {
  auto* frame = new CTestMainFrame;
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function with a
  // result cannot do.
  EXPECT_TRUE(frame->LoadFrame(424, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  theApp.m_pMainWnd = frame;
  frame->MoveWindow(0, 0, 900, 700);
  vltest::Show(frame);
  m_frame = frame;
  return frame;
}

CTestDoc* FrameTest::NewDocument() {
  // A null path asks for a new untitled document; the cast gives null if none was made, so callers
  // check the result.
  auto* doc = dynamic_cast<CTestDoc*>(m_template->OpenDocumentFile(nullptr));
  vltest::PumpUntilIdle();
  return doc;
}

std::vector<std::string> FrameTest::MenuTexts(CMenu* menu) {
  std::vector<std::string> out;
  if (!menu)
    return out;
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString s;
    menu->GetMenuString(i, s, MF_BYPOSITION);
    out.push_back(Text(s));
  }
  return out;
}
