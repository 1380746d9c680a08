/*
 * Checks a document's life on its own and inside a frame: path, title and modified flag, saving
 * under a name that is asked for, updating and closing its views, and the placement of the main
 * window. The frame tests send menu commands to the frame, as a user's choice would, and then look
 * at the document. A replaceable name service answers in place of a file dialog, so a test sets
 * its reply before sending the command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FrameFixture.h"
#include "platform/ui/FrameworkIds.h"

namespace {

// Counts calls of DeleteContents, which shows that OnNewDocument empties the document exactly
// once.
class CountingDoc : public CDocument {
 public:
  void DeleteContents() override { ++m_deletes; }
  int m_deletes = 0;
};

TEST(DocumentTest, PathTitleAndModifiedFlag) {
  CountingDoc doc;
  EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CDocument)));
  EXPECT_EQ(CRuntimeClass::FromName("CDocument"), RUNTIME_CLASS(CDocument));
  EXPECT_FALSE(doc.IsModified());
  // FALSE keeps the path out of the recent file list. The title follows from the last part of the
  // path until SetTitle replaces it.
  doc.SetPathName("/home/u/designs/amp.QSSCH", FALSE);
  EXPECT_EQ(doc.GetPathName(), CString("/home/u/designs/amp.QSSCH"));
  EXPECT_EQ(doc.GetTitle(), CString("amp.QSSCH"));
  doc.SetTitle("Amplifier");
  EXPECT_EQ(doc.GetTitle(), CString("Amplifier"));
  doc.SetModifiedFlag();
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.m_deletes, 1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
}

class PresetNames : public IFileNameService {
 public:
  // The name comes in as the proposal, which is recorded, and goes out as the answer. An empty
  // answer acts as a cancelled dialog and leaves the name as it was.
  BOOL AskSaveName(CDocument*, CString& name) override {
    asked.push_back(std::string(static_cast<const char*>(name)));
    if (answer.empty())
      return FALSE;
    name = answer.c_str();
    return TRUE;
  }
  std::string answer;
  std::vector<std::string> asked;
};

TEST_F(FrameTest, SaveAsAsksForANameAndTheDocumentTakesIt) {
  MakeMainFrame();
  // Sets up the list of recent files, whose first entry is checked after the save.
  AfxGetDocManager()->LoadRecentFileList(4);
  CTestDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  PresetNames names;
  VlSetFileNameService(&names);
  doc->SetModifiedFlag(TRUE);
  // Cancelled: nothing written, nothing changed.
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_AS, 0), 0);
  ASSERT_EQ(names.asked.size(), 1u);
  EXPECT_EQ(names.asked[0], "Pardo1.QSSCH") << "the title and the type's extension are proposed";
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  // A name: the file is written, the document takes the name.
  std::string path = (m_dir / "pump.QSSCH").string();
  names.answer = path;
  // Plain Save on a document without a path also asks for a name, so this takes the same way as
  // Save As.
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE, 0), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Text(doc->GetPathName()), path);
  EXPECT_EQ(Text(doc->GetTitle()), "pump.QSSCH");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(Text((*AfxGetDocManager()->GetRecentFileList())[0]), path);
  EXPECT_EQ(Text(m_frame->GetWindowText()), "Vorlant - pump.QSSCH");
  // Save of a named document asks nothing.
  names.asked.clear();
  doc->SetModifiedFlag(TRUE);
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE, 0), 0);
  EXPECT_TRUE(names.asked.empty());
  EXPECT_FALSE(doc->IsModified());
  // An unwritable place: the save fails, the document keeps its state.
  names.answer = (m_dir / "no such folder" / "x.QSSCH").string();
  doc->SetModifiedFlag(TRUE);
  // The reply is queued first because the message box opens inside DoSave.
  vltest::AnswerNextMessageBox(IDOK);
  EXPECT_FALSE(doc->DoSave(nullptr));
  EXPECT_EQ(vltest::TakeShownMessageBoxes().size(), 1u);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Text(doc->GetPathName()), path);
  // The service is a local of this test, so the pointer to it must not stay registered.
  VlSetFileNameService(nullptr);
}

TEST_F(FrameTest, UpdateAllViewsSkipsTheSenderAndTheLastViewClosesTheDocument) {
  MakeMainFrame();
  CTestDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  // Opens a second window on the same document, which gives it two views.
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
  std::vector<CView*> views = doc->GetViews();
  ASSERT_EQ(views.size(), 2u);
  auto* a = dynamic_cast<CTestView*>(views[0]);
  auto* b = dynamic_cast<CTestView*>(views[1]);
  // Forgets the updates that came with opening the windows.
  a->updates.clear();
  b->updates.clear();
  // The sender is left out since it already shows its own change; 42 is the hint that must reach
  // the other view unchanged.
  doc->UpdateAllViews(a, 42);
  EXPECT_TRUE(a->updates.empty());
  EXPECT_EQ(b->updates, std::vector<LPARAM>{42});
  // Closing one window keeps the document; the last one closes it.
  a->GetParentFrame()->SendMessage(WM_CLOSE);
  vltest::PumpUntilIdle();
  ASSERT_EQ(m_template->GetDocuments().size(), 1u);
  EXPECT_EQ(doc->GetViews().size(), 1u);
  b->GetParentFrame()->SendMessage(WM_CLOSE);
  vltest::PumpUntilIdle();
  // Only the template is asked here, as doc may no longer be used once its last view is closed.
  EXPECT_TRUE(m_template->GetDocuments().empty());
}

TEST_F(FrameTest, PlacementComesBackAndStaysOnAScreen) {
  MakeMainFrame();
  struct Case {
    const char* name;
    UINT showCmd;
    RECT normal;
    UINT wantShow;
    bool onScreen;
  };
  const Case cases[] = {
      {"normal", SW_SHOWNORMAL, {20, 30, 620, 530}, SW_SHOWNORMAL, true},
      {"maximised", SW_SHOWMAXIMIZED, {20, 30, 620, 530}, SW_SHOWMAXIMIZED, true},
      {"nowhere on a screen", SW_SHOWNORMAL, {-30000, -30000, -29400, -29500}, SW_SHOWNORMAL, false},
  };
  for (const Case& c : cases) {
    WINDOWPLACEMENT wp;
    wp.showCmd = c.showCmd;
    wp.rcNormalPosition = c.normal;
    ASSERT_TRUE(m_frame->SetWindowPlacement(&wp)) << c.name;
    vltest::PumpUntilIdle();
    WINDOWPLACEMENT got;
    ASSERT_TRUE(m_frame->GetWindowPlacement(&got)) << c.name;
    EXPECT_EQ(got.showCmd, c.wantShow) << c.name;
    if (c.onScreen) {
      // 620 - 20 = 600. The maximised case expects it too, because the normal rectangle is kept
      // apart from the maximised size.
      EXPECT_EQ(got.rcNormalPosition.right - got.rcNormalPosition.left, 600) << c.name;
    } else {
      // The exact place depends on the screen, so it is enough that the window has left the region
      // of -30000.
      EXPECT_GT(got.rcNormalPosition.left, -1000) << c.name;
      EXPECT_GT(got.rcNormalPosition.top, -1000) << c.name;
    }
    // Keeps a maximised window from carrying over into the next case.
    m_frame->ShowWindow(SW_SHOWNORMAL);
  }
}

}  // namespace
