// Print preview in the view's frame: pages, zoom, toolbar, closing.
#include "PrintFixture.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TestDriver.h"

namespace {

CPreviewView* PreviewOf(CFrameWnd* frame) {
  return dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
}

void Command(CWnd* target, UINT id) {
  target->SendMessage(WM_COMMAND, id, 0);
  vltest::PumpUntilIdle();
}

}  // namespace

TEST_F(PrintTest, PreviewTakesTheViewsPlaceZoomsAndGivesItBack) {
  CPrintTestView::pages = 3;
  MakeFrame();
  Command(m_frame, ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(vltest::TakeShownMessageBoxes().empty());
  CPreviewView* preview = PreviewOf(m_frame);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(m_frame->IsInPreviewMode());
  EXPECT_EQ(m_frame->GetActiveView(), preview);
  EXPECT_FALSE(m_view->IsWindowVisible());
  EXPECT_EQ(preview->m_nCurrentPage, 1u);
  EXPECT_EQ(preview->m_nZoomState, ZOOM_OUT);
  // The preview runs the view's protocol for the page it shows.
  ASSERT_GE(CPrintTestView::calls.size(), 4u);
  EXPECT_EQ(CPrintTestView::calls[0], "OnPreparePrinting");
  EXPECT_EQ(CPrintTestView::calls[1], "OnBeginPrinting");

  // The toolbar carries the seven buttons.
  ASSERT_NE(preview->m_pToolBar, nullptr);
  for (UINT id = AFX_ID_PREVIEW_CLOSE; id <= AFX_ID_PREVIEW_ZOOMOUT; ++id)
    EXPECT_NE(preview->m_pToolBar->GetDlgItem(static_cast<int>(id)), nullptr) << id;
  EXPECT_FALSE(
      preview->m_pToolBar->GetDlgItem(static_cast<int>(AFX_ID_PREVIEW_PREV))->IsWindowEnabled());

  // Zoomed out the page fits the window, with A4's proportions.
  CRect client;
  preview->GetClientRect(&client);
  const CRect out = preview->GetPageRect(0);
  ASSERT_FALSE(out.IsRectEmpty());
  EXPECT_LE(out.Height(), client.Height());
  EXPECT_NEAR(static_cast<double>(out.Height()) / out.Width(), 297.0 / 210.0, 0.02);
  // The box shows where it prints: 45 mm across, 35 mm down is ink.
  const CPoint ink(out.left + out.Width() * 45 / 210, out.top + out.Height() * 35 / 297);
  const CPoint paper(out.left + out.Width() * 100 / 210, out.top + out.Height() * 35 / 297);
  EXPECT_LT(vltest::PixelAt(preview, ink.x, ink.y) & 0xFF, 0x60u);
  EXPECT_EQ(vltest::PixelAt(preview, paper.x, paper.y), 0xFFFFFFu);

  const struct {
    UINT command;
    UINT state;
  } steps[] = {{AFX_ID_PREVIEW_ZOOMIN, ZOOM_MIDDLE}, {AFX_ID_PREVIEW_ZOOMIN, ZOOM_IN},
               {AFX_ID_PREVIEW_ZOOMIN, ZOOM_IN},     {AFX_ID_PREVIEW_ZOOMOUT, ZOOM_MIDDLE},
               {AFX_ID_PREVIEW_ZOOMOUT, ZOOM_OUT},   {AFX_ID_PREVIEW_ZOOMOUT, ZOOM_OUT}};
  for (const auto& s : steps) {
    Command(preview, s.command);
    EXPECT_EQ(preview->m_nZoomState, s.state) << s.command;
  }
  Command(preview, AFX_ID_PREVIEW_ZOOMIN);
  Command(preview, AFX_ID_PREVIEW_ZOOMIN);
  // Zoomed in, the page has its printed size at 96 dpi: 210 mm = 794 px.
  EXPECT_NEAR(preview->GetPageRect(0).Width(), 794, 2);
  Command(preview, AFX_ID_PREVIEW_ZOOMOUT);
  Command(preview, AFX_ID_PREVIEW_ZOOMOUT);

  // A click on the page steps the zoom and back to the whole page.
  for (UINT expected : {ZOOM_MIDDLE, ZOOM_IN, ZOOM_OUT}) {
    const CRect r = preview->GetPageRect(0);
    vltest::Click(preview, r.CenterPoint());
    vltest::PumpUntilIdle();
    EXPECT_EQ(preview->m_nZoomState, expected);
  }

  // Pages: next, two at a time, back.
  Command(preview, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(preview->m_nCurrentPage, 2u);
  Command(preview, AFX_ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(preview->m_nPages, 2u);
  EXPECT_FALSE(preview->GetPageRect(1).IsRectEmpty());
  // Pages 2 and 3 show: the last page is in sight, Next has nowhere to go.
  EXPECT_FALSE(
      preview->m_pToolBar->GetDlgItem(static_cast<int>(AFX_ID_PREVIEW_NEXT))->IsWindowEnabled());
  Command(preview, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(preview->m_nCurrentPage, 2u);
  Command(preview, AFX_ID_PREVIEW_PREV);
  EXPECT_EQ(preview->m_nCurrentPage, 1u);
  Command(preview, AFX_ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(preview->m_nPages, 1u);
  EXPECT_TRUE(preview->GetPageRect(1).IsRectEmpty());

  // Close gives the frame back as it was.
  Command(preview->m_pToolBar, AFX_ID_PREVIEW_CLOSE);
  EXPECT_FALSE(m_frame->IsInPreviewMode());
  EXPECT_EQ(m_frame->GetDlgItem(AFX_IDW_PANE_FIRST), m_view);
  EXPECT_TRUE(m_view->IsWindowVisible());
  EXPECT_EQ(m_frame->GetActiveView(), m_view);
  EXPECT_EQ(PreviewOf(m_frame), nullptr);
  EXPECT_EQ(CPrintTestView::calls.back(), "OnEndPrinting");
}

TEST_F(PrintTest, APreviewThatCannotStartSaysSoAndLeavesTheFrame) {
  CPrintTestView::refusePrepare = true;
  MakeFrame();
  Command(m_frame, ID_FILE_PRINT_PREVIEW);
  const std::vector<CString> boxes = vltest::TakeShownMessageBoxes();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(m_frame->IsInPreviewMode());
  EXPECT_EQ(m_frame->GetDlgItem(AFX_IDW_PANE_FIRST), m_view);
  EXPECT_TRUE(m_view->IsWindowVisible());
}

TEST_F(PrintTest, PrintFromThePreviewClosesItAndPrints) {
  CPrintTestView::pages = 1;
  MakeFrame();
  Command(m_frame, ID_FILE_PRINT_PREVIEW);
  CPreviewView* preview = PreviewOf(m_frame);
  ASSERT_NE(preview, nullptr);
  const std::string pdf = Path("from-preview.pdf");
  vltest::AnswerNextDialog([pdf](CDialog& d) {
    d.SetDlgItemText(IDC_PRINT_OUTPUT_FILE, pdf.c_str());
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  Command(preview, AFX_ID_PREVIEW_PRINT);
  vltest::PumpUntilIdle();
  EXPECT_FALSE(m_frame->IsInPreviewMode());
  EXPECT_EQ(m_frame->GetActiveView(), m_view);
  EXPECT_EQ(PdfPages(pdf), 1);
}

// Only the pages in sight are drawn, whatever the document's length.
TEST_F(PrintTest, AHundredPagePreviewDrawsOnlyThePagesShown) {
  CPrintTestView::pages = 100;
  MakeFrame();
  Command(m_frame, ID_FILE_PRINT_PREVIEW);
  CPreviewView* preview = PreviewOf(m_frame);
  ASSERT_NE(preview, nullptr);
  int lo = 0, hi = 0;
  preview->GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 100);
  auto prints = [] {
    int n = 0;
    for (const std::string& c : CPrintTestView::calls) n += c.rfind("OnPrint ", 0) == 0 ? 1 : 0;
    return n;
  };
  const int before = prints();
  EXPECT_LE(before, 2);
  // Positions ride in the upper half of wParam (32-bit positions).
  preview->SendMessage(WM_VSCROLL, SB_THUMBPOSITION | (static_cast<WPARAM>(100) << 32), 0);
  vltest::PumpUntilIdle();
  EXPECT_EQ(preview->m_nCurrentPage, 100u);
  EXPECT_LE(prints() - before, 2);
  EXPECT_EQ(CPrintTestView::calls.back(), "OnPrint 100");
  Command(preview, AFX_ID_PREVIEW_CLOSE);
  EXPECT_FALSE(m_frame->IsInPreviewMode());
}

// Design windows are MDI children: the preview takes the view's place in
// its child frame, the main frame and its other children stay.
TEST_F(PrintTest, PreviewInAnMdiChildStaysInThatChild) {
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->LoadFrame(1, WS_OVERLAPPEDWINDOW));
  main->ShowWindow(SW_SHOW);
  main->MoveWindow(0, 0, 1000, 800, TRUE);
  m_doc = new CPrintTestDoc;
  m_doc->SetTitle("Sample");
  m_doc->m_bAutoDelete = FALSE;
  CCreateContext ctx;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CPrintTestView);
  ctx.m_pCurrentDoc = m_doc;
  auto* child = new CMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "Sample", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                            CFrameWnd::rectDefault, main, &ctx));
  child->InitialUpdateFrame(m_doc, TRUE);
  vltest::PumpUntilIdle();
  auto* view = dynamic_cast<CPrintTestView*>(child->GetActiveView());
  ASSERT_NE(view, nullptr);
  Command(view, ID_FILE_PRINT_PREVIEW);
  CPreviewView* preview = PreviewOf(child);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(child->IsInPreviewMode());
  EXPECT_FALSE(main->IsInPreviewMode());
  EXPECT_FALSE(preview->GetPageRect(0).IsRectEmpty());
  Command(preview, AFX_ID_PREVIEW_CLOSE);
  EXPECT_FALSE(child->IsInPreviewMode());
  EXPECT_EQ(child->GetDlgItem(AFX_IDW_PANE_FIRST), view);
  EXPECT_EQ(child->GetActiveView(), view);
  main->DestroyWindow();
  vltest::PumpUntilIdle();
}
