// An editing view in a real window (offscreen) over a design the test
// builds: a host window holds the view; input goes through the window
// layer's test driver.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/VlRect.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Wnd.h"
#include "resources/Resource.h"
#include "sheet/RuleCheckErrorsDlg.h"
#include "sheet/SelectNetNameDlg.h"
#include "tests/support/DesignFixture.h"
#include "view/PardoView.h"
#include "view/ViewFrame.h"

namespace view_test {

// The shell's object repaint reaches the view, as the application's does.
class ViewShell : public HeadlessShell {
 public:
  void InvalidateObjectRect(CWnd* view, const CRect& rect) override {
    CPardoView::InvalidateObjectRect(view, rect);
  }
  // The sheets whose window was asked for, in order.
  void OpenSheetWindow(CSheet* sheet) override { m_openedWindows.push_back(sheet); }
  std::vector<CSheet*> m_openedWindows;
};

class ViewTest : public design_test::DesignTest<ViewShell> {
 protected:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 400;

  void SetUp() override {
    vltest::EnsureApplication();
    // The windows the application installs: a test answers the dialogs
    // as they open (vltest::AnswerNextDialog).
    InstallRuleCheckErrorsWindow();
    OpenDesign(&m_netNameChoice);
    m_sheet->SetFrameRect(CVlRect(0, 0, 5246, 3534));
    // Far from every window: the feedback shows only when a test moves
    // the pointer into the view.
    SetCursorPos(-5000, -5000);
  }

  void TearDown() override {
    CloseView();
    design_test::DesignTest<ViewShell>::TearDown();
    InstallRuleCheckErrorsWindow(FALSE);
  }

  // The view shows the sheet at the zoom with the sheet point `topLeft`
  // at the top-left corner of its client area.
  CPardoView* OpenView(int zoom = 100, CPoint topLeft = CPoint(-100, 300)) {
    m_sheet->SetZoom(zoom);
    m_sheet->SetScrollOrigin(topLeft);
    m_host = std::make_unique<CWnd>();
    m_host->CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, kWidth + 40, kHeight + 40,
                     nullptr, nullptr);
    m_view = new CPardoView;
    m_view->m_pDoc = m_doc.get();
    m_view->SetSheet(m_sheet);
    m_view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                   m_host.get(), 1);
    m_view->OnInitialUpdate();
    vltest::Show(m_host.get());
    vltest::PumpUntilIdle();
    return m_view;
  }

  void CloseView() {
    if (m_host) {
      m_host->DestroyWindow();  // the view deletes itself
      m_host.reset();
      m_view = nullptr;
    }
  }

  // A unit a pixel at 96 dpi.
  bool UnitPerPixel() const {
    return m_view->SheetPointToDevice(CPoint(100, 0)).x - m_view->SheetPointToDevice(CPoint(0, 0)).x ==
           100;
  }

  CPoint Dev(int x, int y) const { return m_view->SheetPointToDevice(CPoint(x, y)); }
  CPoint Dev(const CPoint& p) const { return Dev(p.x, p.y); }

  void Command(UINT id) {
    m_view->SendMessage(WM_COMMAND, id, 0);
    vltest::PumpUntilIdle();
  }

  // Every selected object of the sheet, in store order.
  std::vector<CSchemaPart*> Selected() const {
    std::vector<CSchemaPart*> out;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
      if (m_sheet->GetObjectAt(i)->GetState()) out.push_back(m_sheet->GetObjectAt(i));
    return out;
  }

  std::vector<DWORD> Pixels() {
    std::vector<DWORD> pixels;
    int w = 0, h = 0;
    vltest::ReadSurface(m_view, pixels, w, h);
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  void SavePng(const std::string& name) {
    const std::string dir = VL_TEST_OUT_DIR;
    std::string command = "mkdir -p '" + dir + "'";
    if (std::system(command.c_str()) != 0) return;
    vltest::SaveWindowPng(m_view, (dir + "/" + name + ".png").c_str());
  }

  CWindowNetNameChoice m_netNameChoice;
  std::unique_ptr<CWnd> m_host;
  CPardoView* m_view = nullptr;
};

}  // namespace view_test
